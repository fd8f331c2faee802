// Fixed-column text: the one formatter and reader of every text record the program
// writes or reads. Formats are written in the classic edit-descriptor notation,
// e.g. "(F10.3,2I5)", "(1X,A,I5.3,2(F8.2,1X)/A)".
//
// Output descriptors: Iw, Iw.m, Fw.d, Ew.d, Aw, A, Lw, nX, TRn, 'literal' or "literal",
// repeat counts before an item or a parenthesised group, and / (end of record).
// A number too wide for its field fills the field with asterisks.
// When the items outlast the format, the record ends and the format starts again at
// its last top-level parenthesised group (or at its start when it has none). When
// the items are used up, output stops at the next data descriptor or at the end.
//
// Input descriptors: Iw, Fw.d, Ew.d (read like Fw.d), Aw, A, Lw, nX, TRn, /.
// Fw.d input: a field without a decimal point carries an implied one d digits from
// its right ("1234" under F10.2 is 12.34, under F10.0 it is 1234); blanks inside a
// field are ignored and an all-blank field reads as 0; an exponent (E, D, or a
// signed exponent after the digits) is accepted. A line shorter than the format is
// read as though padded with blanks. A comma ends an I, F, E or L field before its
// width is used up, and the next field starts just after the comma, so hand-typed
// records may be short ("0.5,1.5" under (2F10.2) gives 0.5 and 1.5); an A field
// takes a comma as a character.
//
// List-directed input: items separated by blanks or commas, continuing over as many
// lines as needed; "/" ends the read leaving the remaining targets unchanged; the
// rest of the last line read is skipped.
//
// Rounding: numbers are rounded half away from zero on their exact binary value
// (F5.1 of 0.25 is "  0.3"). This is our own choice and not gfortran's: its default
// rounds an exact binary tie to even (F5.1 of 0.25 is "  0.2" there).
//
// Other details as gfortran has them: a negative value keeps its minus
// sign when it rounds to zero ("-0.000"), -0.0 too; a zero stands before the point
// only when there is room for it; NaN and infinities are written "NaN", "Infinity"
// or "Inf" (with "-" before a negative infinity) right-aligned when that fits, as
// asterisks when it does not. On input a field of only a sign or a point reads as
// 0 under F and E; a blank or unreadable L field is BadNumber; A without a width
// takes the rest of the record; Aw gives exactly w characters (blanks past the
// line's end included). List-directed input also knows null values (a second
// comma leaves its target as it is) and repeats ("3*1.5", "2*" for two nulls);
// a logical is T or F, optionally after a point (".TRUE."); a quoted text may hold
// blanks and commas, and a doubled quote inside it is one quote.
//
// A malformed format, a format without a data descriptor for the items that
// remain, a literal in an input format, or an item or target whose kind does not
// suit its descriptor (an int or long long suits I; any number suits F and E; a
// string A; a bool L) is a fault of the calling code: std::invalid_argument is
// thrown.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fixedcol {

using Item = std::variant<int, long long, float, double, std::string, bool>;
using Target = std::variant<int*, float*, double*, std::string*, bool*>;

// Format items into records (lines without their line ends).
std::vector<std::string> format(std::string_view fmt, const std::vector<Item>& items);
// The same, the records joined by '\n' (no trailing line end).
std::string formatText(std::string_view fmt, const std::vector<Item>& items);

// Single fields, for code that builds a record piece by piece.
std::string fmtI(long long v, int w, int m = -1);
std::string fmtF(double v, int w, int d);
std::string fmtE(double v, int w, int d);
std::string fmtA(std::string_view s, int w);  // w < 0: the text in its own length
std::string fmtL(bool v, int w);

enum class ReadStatus { Ok, EndOfFile, BadNumber };

// Supplies the next line; returns false at the end of the input.
using LineSource = std::function<bool(std::string&)>;

// Formatted read of one or more records (a '/' or a reversion takes the next line).
ReadStatus readFormatted(std::string_view fmt, const LineSource& next,
                         std::initializer_list<Target> targets);

// List-directed read. Whatever the outcome, the lines it took are consumed: a
// line holding an item that is not a number of the target's kind is consumed whole
// and BadNumber is returned (targets read before it keep their new values).
ReadStatus readList(const LineSource& next, std::initializer_list<Target> targets);

// A blank-padded text without its trailing blanks.
std::string trimRight(std::string_view s);
// A text variable of w characters, as drawn or shown: the first w characters of s,
// left-aligned, with blanks after a shorter text (where Aw would put them in front).
std::string fitLeft(std::string_view s, int w);

// Reading one Fw.d field as a double; false when it is not a number. The field is
// already cut out, so a comma in it is no field end but an unreadable character.
bool readF(std::string_view field, int d, double& value);
bool readI(std::string_view field, long long& value);

// Fields written straight into a record, for files of hundreds of thousands of
// records where a string per field (or the format parser) would dominate: Fw.d, Ew.d
// and Iw.m write exactly w characters at `out` (nothing when w <= 0) and return
// out + w. The text is exactly what fmtF, fmtE and fmtI give.
char* putF(char* out, double v, int w, int d);
char* putE(char* out, double v, int w, int d);
char* putI(char* out, long long v, int w, int m = -1);
// Fw.d without the blanks before the number (w asterisks when it does not fit):
// returns the end of the text, at most out + w.
char* putFLeft(char* out, double v, int w, int d);
// The same into out[at .. at + w) of a record that is long enough.
void putF(std::string& out, std::size_t at, float v, int w, int d);
void putI(std::string& out, std::size_t at, long long v, int w);

}  // namespace fixedcol
