#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>

#include "platform/runtime/fixedcol.h"

using fixedcol::Item;
using fixedcol::ReadStatus;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lines handed out one at a time; `at` tells how many a read has taken.
struct Lines {
  std::vector<std::string> v;
  size_t at = 0;
  fixedcol::LineSource src() {
    return [this](std::string& s) {
      if (at >= v.size()) return false;
      s = v[at++];
      return true;
    };
  }
};

struct OutCase {
  const char* fmt;
  std::vector<Item> items;
  std::string expected;  // records joined by '\n'
};

void checkOutput(const std::vector<OutCase>& cases) {
  for (const OutCase& c : cases) {
    std::string why = c.fmt;
    for (const Item& it : c.items)
      std::visit([&](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
          why += " \"" + v + "\"";
        else
          why += " " + std::to_string(v);
      }, it);
    EXPECT_EQ(fixedcol::formatText(c.fmt, c.items), c.expected) << why;
  }
}

TEST(FixedColOutput, Integers) {
  checkOutput({
      {"(I5)", {42}, "   42"},
      {"(I5)", {-42}, "  -42"},
      {"(I3)", {0}, "  0"},
      {"(I3)", {999}, "999"},
      {"(I3)", {1000}, "***"},
      {"(I2)", {-10}, "**"},
      {"(I5.3)", {42}, "  042"},
      {"(I5.3)", {-4}, " -004"},
      {"(I4.3)", {-42}, "-042"},
      {"(I3.3)", {-42}, "***"},
      {"(I3.0)", {0}, "   "},  // no digits at all for zero with .0
      {"(I3.0)", {5}, "  5"},
      {"(I20)", {LLONG_MIN}, "-9223372036854775808"},
      {"(I12)", {3000000000LL}, "  3000000000"},
  });
}

TEST(FixedColOutput, FixedPoint) {
  checkOutput({
      {"(F10.3)", {3.14159}, "     3.142"},
      {"(F10.3)", {-3.14159}, "    -3.142"},
      {"(F8.2)", {0.0}, "    0.00"},
      // A zero before the point only when there is room.
      {"(F4.3)", {0.5}, ".500"},
      {"(F5.3)", {0.5}, "0.500"},
      {"(F5.3)", {-0.5}, "-.500"},
      {"(F6.3)", {-0.5}, "-0.500"},
      {"(F4.3)", {-0.5}, "****"},
      // No decimals: the point stays, and a lone zero is required.
      {"(F3.0)", {3.7}, " 4."},
      {"(F3.0)", {0.2}, " 0."},
      {"(F2.0)", {0.2}, "0."},
      {"(F1.0)", {0.2}, "*"},
      {"(F3.0)", {-0.2}, "-0."},
      {"(F2.0)", {-0.2}, "**"},
      // A negative value keeps its sign when it rounds to zero; -0.0 as well.
      {"(F6.3)", {-0.0001}, "-0.000"},
      {"(F5.3)", {-0.0001}, "-.000"},
      {"(F4.3)", {-0.0001}, "****"},
      {"(F6.2)", {-0.0}, " -0.00"},
      {"(F5.1)", {-0.04}, " -0.0"},
      // Single precision shown exactly as its binary value.
      {"(F10.3)", {0.1f}, "     0.100"},
      {"(F15.8)", {0.53f}, "     0.52999997"},
      {"(F8.4)", {0.53f}, "  0.5300"},
      // Integers given to F.
      {"(F6.2)", {3}, "  3.00"},
      {"(F8.1)", {123456LL}, "123456.0"},
      // Large values are written digit for digit as held.
      {"(F25.1)", {1e22}, "10000000000000000000000.0"},
      {"(F25.1)", {1e23}, "99999999999999991611392.0"},
      {"(F10.3)", {1e-5}, "     0.000"},
      // Too wide: asterisks over the whole field.
      {"(F10.2)", {1.0e38f}, "**********"},
      {"(F15.8)", {999999.99999999}, "999999.99999999"},
      {"(F15.8)", {1000000.0}, "***************"},
      {"(F15.8)", {-99999.99999999}, "-99999.99999999"},
      {"(F15.8)", {-100000.0}, "***************"},
  });
}

TEST(FixedColOutput, RoundingHalfAwayFromZeroOnTheExactValue) {
  checkOutput({
      // Exact binary ties go away from zero.
      {"(F5.1)", {0.25}, "  0.3"},
      {"(F5.1)", {-0.25}, " -0.3"},
      {"(F10.2)", {0.125}, "      0.13"},
      {"(F10.2)", {-0.125}, "     -0.13"},
      {"(F10.2)", {0.375}, "      0.38"},
      {"(F4.0)", {2.5}, "  3."},
      {"(F4.0)", {-2.5}, " -3."},
      {"(F3.0)", {0.5}, " 1."},
      // Not ties once in binary: the exact value decides.
      {"(F5.1)", {0.35f}, "  0.3"},  // 0.3499999940...
      {"(F5.1)", {0.35}, "  0.3"},   // 0.3499999999999999777...
      {"(F5.1)", {0.05f}, "  0.1"},  // 0.0500000007...
      {"(F5.1)", {-0.05}, " -0.1"},  // -0.0500000000000000027...
      {"(F10.2)", {1.005}, "      1.00"},  // 1.00499999999999989...
      // Rounding that carries into a new digit.
      {"(F6.1)", {999.95}, "1000.0"},
      {"(F5.1)", {999.95}, "*****"},
      {"(F5.2)", {9.999}, "10.00"},
      {"(F4.2)", {9.999}, "****"},
      {"(F4.1)", {-0.96}, "-1.0"},
  });
}

TEST(FixedColOutput, Exponent) {
  checkOutput({
      {"(E10.4)", {123.45}, "0.1235E+03"},
      {"(E11.4)", {123.45}, " 0.1235E+03"},
      {"(E9.4)", {123.45}, ".1235E+03"},
      {"(E8.4)", {123.45}, "********"},
      {"(E10.4)", {-123.45}, "-.1235E+03"},
      {"(E11.4)", {-123.45}, "-0.1235E+03"},
      {"(E12.4)", {0.0}, "  0.0000E+00"},
      {"(E12.4)", {-0.0}, " -0.0000E+00"},
      {"(E12.4)", {-0.0001}, " -0.1000E-03"},
      {"(E12.4)", {9.99996}, "  0.1000E+02"},  // rounding carries into the exponent
      {"(E12.2)", {0.125}, "    0.13E+00"},     // an exact tie, away from zero
      {"(E12.2)", {0.0125}, "    0.13E-01"},
      {"(E7.1)", {5.0}, "0.5E+01"},
      {"(E6.1)", {5.0}, ".5E+01"},
      {"(E7.1)", {-5.0}, "-.5E+01"},
      {"(E10.3)", {42}, " 0.420E+02"},
      {"(E12.4)", {1.0e38f}, "  0.1000E+39"},
      // Three-digit exponents lose the letter.
      {"(E12.4)", {1.23456e100}, "  0.1235+101"},
      {"(E12.4)", {1.23456e-100}, "  0.1235E-99"},
      {"(E12.4)", {1.23456e-99}, "  0.1235E-98"},
      {"(E12.4)", {1e300}, "  0.1000+301"},
      {"(E14.5)", {1e-310}, "   0.10000-309"},
  });
}

// NaN and infinities: gfortran's words when they fit, asterisks when not.
TEST(FixedColOutput, NotANumberAndInfinity) {
  checkOutput({
      {"(F10.3)", {kNaN}, "       NaN"},
      {"(F3.1)", {kNaN}, "NaN"},
      {"(F2.1)", {kNaN}, "**"},
      {"(F10.3)", {kInf}, "  Infinity"},
      {"(F8.3)", {kInf}, "Infinity"},
      {"(F7.3)", {kInf}, "    Inf"},
      {"(F2.1)", {kInf}, "**"},
      {"(F10.3)", {-kInf}, " -Infinity"},
      {"(F8.3)", {-kInf}, "    -Inf"},
      {"(F3.1)", {-kInf}, "***"},
      {"(E12.4)", {kNaN}, "         NaN"},
      {"(E12.4)", {-kInf}, "   -Infinity"},
      {"(F10.3)", {std::numeric_limits<float>::quiet_NaN()}, "       NaN"},
  });
}

TEST(FixedColOutput, TextLogicalSkipsAndLiterals) {
  checkOutput({
      {"(A3)", {std::string("abcdef")}, "abc"},
      {"(A8)", {std::string("abcdef")}, "  abcdef"},
      {"(A6)", {std::string("abcdef")}, "abcdef"},
      {"(A2)", {std::string()}, "  "},
      {"(A)", {std::string(" ab c ")}, " ab c "},
      {"(L3)", {true}, "  T"},
      {"(L1)", {false}, "F"},
      {"(A,5X,A)", {std::string("ab"), std::string("c")}, "ab     c"},
      {"(A,TR3,A)", {std::string("ab"), std::string("c")}, "ab   c"},
      {"(A,5X)", {std::string("ab")}, "ab"},  // a skip alone writes no blanks
      {"(X,A)", {std::string("ab")}, " ab"},
      {"(1X,'it''s',\"a \"\"q\"\"\",I2)", {7}, " it'sa \"q\" 7"},
      {"('a, b (c)')", {}, "a, b (c)"},
      {"( 2 F 6 . 2 , I 3 )", {1.0, 2.0, 3}, "  1.00  2.00  3"},  // blanks mean nothing
      {"(f6.2,i3,a2,l2,e10.3)", {1.0, 3, std::string("x"), true, 5.0}, "  1.00  3 x T 0.500E+01"},
  });
}

TEST(FixedColOutput, RepeatsGroupsAndSlash) {
  checkOutput({
      {"(3I2)", {1, 2, 3}, " 1 2 3"},
      {"(2(I1,'-'),A)", {1, 2, std::string("z")}, "1-2-z"},
      {"(2(I1,2(A1)))", {1, std::string("a"), std::string("b"), 2, std::string("c"), std::string("d")},
       "1ab2cd"},
      {"(2(2(I1),'.'))", {1, 2, 3, 4}, "12.34."},
      {"(A/A)", {std::string("x"), std::string("y")}, "x\ny"},
      {"(I1,2/I1)", {1, 2}, "1\n\n2"},
      {"(I1/)", {1}, "1\n"},
      {"(2(I2,/))", {1, 2}, " 1\n 2\n"},
      {"(1X,A,I5.3,2(F8.2,1X)/A)", {std::string("ab"), 7, 1.5, -2.25, std::string("end")},
       " ab  007    1.50    -2.25\nend"},
  });
}

// Items used up: output stops at the next data descriptor, literals before it
// still written.
TEST(FixedColOutput, StopsAtTheNextDataDescriptor) {
  checkOutput({
      {"('a',I3,'b',I3,'c')", {1}, "a  1b"},
      {"('a',I3,'b',I3,'c')", {1, 2}, "a  1b  2c"},
      {"('a',I3,'b',I3,'c')", {}, "a"},
      {"(3(I1,2(A1)))", {1, std::string("a"), std::string("b"), 2, std::string("c")}, "1ab2c"},
      {"('hello')", {}, "hello"},
      {"(I5)", {}, ""},
      {"(A/A)", {std::string("x")}, "x\n"},
      {"(A,/)", {std::string("x")}, "x\n"},
  });
}

// Items outlasting the format: a new record from the last top-level group.
TEST(FixedColOutput, Reversion) {
  checkOutput({
      {"(I2,'-')", {1, 2, 3}, " 1-\n 2-\n 3-"},
      {"(2F5.1)", {1.0, 2.0, 3.0}, "  1.0  2.0\n  3.0"},
      {"(I3,2(I2,'x'))", {1, 2, 3, 4, 5, 6, 7}, "  1 2x 3x\n 4x 5x\n 6x 7x"},
      {"(I3,2(I2,'x'),I4)", {1, 2, 3, 4, 5, 6, 7, 8}, "  1 2x 3x   4\n 5x 6x   7\n 8x"},
      {"('a',(I1,(I1)),'b',(I1,'c'))", {1, 2, 3, 4, 5}, "a12b3c\n4c\n5c"},
  });
}

TEST(FixedColOutput, RecordsComeSeparately) {
  EXPECT_EQ(fixedcol::format("(I2/I2)", {1, 2}), (std::vector<std::string>{" 1", " 2"}));
  EXPECT_EQ(fixedcol::format("(I2)", {1, 2}), (std::vector<std::string>{" 1", " 2"}));
  EXPECT_EQ(fixedcol::format("('x')", {}), (std::vector<std::string>{"x"}));
}

TEST(FixedColOutput, SingleFields) {
  EXPECT_EQ(fixedcol::fmtI(5, 3), "  5");
  EXPECT_EQ(fixedcol::fmtI(5, 3, 2), " 05");
  EXPECT_EQ(fixedcol::fmtI(-123, 3), "***");
  EXPECT_EQ(fixedcol::fmtF(-1.5, 6, 2), " -1.50");
  EXPECT_EQ(fixedcol::fmtF(0.53f, 15, 8), "     0.52999997");
  EXPECT_EQ(fixedcol::fmtE(1234.5, 10, 3), " 0.123E+04");
  EXPECT_EQ(fixedcol::fmtA("abc", -1), "abc");
  EXPECT_EQ(fixedcol::fmtA("abc", 2), "ab");
  EXPECT_EQ(fixedcol::fmtA("abc", 5), "  abc");
  EXPECT_EQ(fixedcol::fmtL(true, 2), " T");
}

TEST(FixedColOutput, FaultsOfTheCallingCode) {
  const std::vector<std::string> badFormats = {
      "I5",     "(I5",    "(I5))",  "(Q5)",    "(F5)",     "(E8.0)",    "(I0)",    "(0I5)",
      "(I5,,I3)", "(,I5)", "(I5,)", "(2'ab')", "(TL3)",    "('abc)",    "(2TR3)",  "(F5.)",
      "(I)",    "(L)",    "(A0)",   "()",      "(I5)(I5)", "(2(I5)",
  };
  for (const std::string& f : badFormats)
    EXPECT_THROW(fixedcol::format(f, {1}), std::invalid_argument) << f;
  // An empty format writes an empty record.
  EXPECT_EQ(fixedcol::format("()", {}), std::vector<std::string>{""});

  EXPECT_THROW(fixedcol::format("(I5)", {1.5}), std::invalid_argument);
  EXPECT_THROW(fixedcol::format("(I5)", {true}), std::invalid_argument);
  EXPECT_THROW(fixedcol::format("(A)", {3}), std::invalid_argument);
  EXPECT_THROW(fixedcol::format("(L2)", {1}), std::invalid_argument);
  EXPECT_THROW(fixedcol::format("(F5.1)", {std::string("x")}), std::invalid_argument);
  // No data descriptor for the items that remain: it would never end.
  EXPECT_THROW(fixedcol::format("('x')", {1}), std::invalid_argument);
  EXPECT_THROW(fixedcol::format("(I1,2('x'))", {1, 2}), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Input

struct FieldCase {
  const char* field;
  int d;
  bool ok;
  double value;
};

TEST(FixedColInput, RealFields) {
  const std::vector<FieldCase> cases = {
      {"    123456", 2, true, 1234.56},
      {"1234      ", 2, true, 12.34},  // blanks do not count: the point is implied
      {"      1234", 0, true, 1234},
      {"   12.5   ", 2, true, 12.5},  // a point given wins over the implied one
      {"       12.", 2, true, 12},
      {"  1 2 3 4 ", 2, true, 12.34},
      {"          ", 2, true, 0},
      {"", 2, true, 0},
      {"  -1234   ", 2, true, -12.34},
      {"  +.5     ", 2, true, 0.5},
      {"   1.5E3  ", 2, true, 1500},
      {"   1.5e+3 ", 2, true, 1500},
      {"   1.5D3  ", 2, true, 1500},
      {"   1.5d-3 ", 2, true, 0.0015},
      {"   1.5+3  ", 2, true, 1500},
      {"   1.5-3  ", 2, true, 0.0015},
      {"   1.5E-3 ", 2, true, 0.0015},
      {"   12e1   ", 2, true, 1.2},  // implied point, then the exponent
      {"  1 5+ 2  ", 2, true, 15},
      {"  1.5E 3  ", 2, true, 1500},
      {"    -     ", 2, true, 0},  // as gfortran: a sign or point alone is zero
      {"    .     ", 2, true, 0},
      {"0.1", 5, true, 0.1},
      {"1e-999", 0, true, 0},
      {"   1.2.3  ", 2, false, 0},
      {"   1.5E   ", 2, false, 0},
      {"   E5     ", 2, false, 0},
      {"   abc    ", 2, false, 0},
      {"   1-     ", 2, false, 0},
      {"   1.5E3.1", 2, false, 0},
      {"   --1    ", 2, false, 0},
      {"   1e999  ", 2, false, 0},
      {"   NaN    ", 2, false, 0},
      {"   1,5    ", 2, false, 0},
  };
  for (const FieldCase& c : cases) {
    double v = -999;
    EXPECT_EQ(fixedcol::readF(c.field, c.d, v), c.ok) << '"' << c.field << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.field << '"';
    }
  }
  double v = 0;
  ASSERT_TRUE(fixedcol::readF("   -0.0", 2, v));
  EXPECT_TRUE(std::signbit(v));
}

TEST(FixedColInput, IntegerFields) {
  struct C {
    const char* field;
    bool ok;
    long long value;
  };
  const std::vector<C> cases = {
      {"   12", true, 12},   {"  -12", true, -12},  {"  +7 ", true, 7},   {" 1 2 ", true, 12},
      {"     ", true, 0},    {"", true, 0},         {"  -  ", false, 0},  {" 12.5", false, 0},
      {"  abc", false, 0},   {" 1e3 ", false, 0},   {" 1-2 ", false, 0},  {"--1", false, 0},
      {"-9223372036854775808", true, LLONG_MIN},    {"9223372036854775808", false, 0},
  };
  for (const C& c : cases) {
    long long v = -999;
    EXPECT_EQ(fixedcol::readI(c.field, v), c.ok) << '"' << c.field << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << '"' << c.field << '"';
    }
  }
}

// The settings file's records: text and length, positions, levels.
TEST(FixedColInput, FormattedRecords) {
  std::string full = "A title that fills all the columns of its field";
  full.resize(58, '.');
  Lines in{{"Case: demo", full + "   12", "      0.78     -0.94", "78", "       100       1.5  1000     2.",
            "next"}};
  std::string t1, t2;
  int n1 = -1, n2 = -1;
  ASSERT_EQ(fixedcol::readFormatted("(A58,I5)", in.src(), {&t1, &n1}), ReadStatus::Ok);
  EXPECT_EQ(t1, "Case: demo" + std::string(48, ' '));  // short line: padded with blanks
  EXPECT_EQ(n1, 0);
  ASSERT_EQ(fixedcol::readFormatted("(A58,I5)", in.src(), {&t2, &n2}), ReadStatus::Ok);
  EXPECT_EQ(t2, full);
  EXPECT_EQ(n2, 12);

  float x = 9, y = 9;
  ASSERT_EQ(fixedcol::readFormatted("(2F10.2)", in.src(), {&x, &y}), ReadStatus::Ok);
  EXPECT_FLOAT_EQ(x, 0.78f);
  EXPECT_FLOAT_EQ(y, -0.94f);
  ASSERT_EQ(fixedcol::readFormatted("(2F10.2)", in.src(), {&x, &y}), ReadStatus::Ok);
  EXPECT_FLOAT_EQ(x, 0.78f);  // hundredths without a point
  EXPECT_EQ(y, 0.0f);         // beyond the line: blank

  float lv[4] = {};
  ASSERT_EQ(fixedcol::readFormatted("(6F10.0)", in.src(), {&lv[0], &lv[1], &lv[2], &lv[3]}), ReadStatus::Ok);
  EXPECT_EQ(lv[0], 100.0f);
  EXPECT_EQ(lv[1], 1.5f);
  EXPECT_EQ(lv[2], 1000.0f);
  EXPECT_EQ(lv[3], 2.0f);
  EXPECT_EQ(in.at, 5u);  // each read took exactly its own line
}

// A comma ends a numeric field early and the next field starts after it; an A
// field keeps its commas.
TEST(FixedColInput, CommaEndsANumericField) {
  struct C {
    const char* fmt;
    const char* line;
    double a, b;
  };
  for (const C& c : std::vector<C>{
           {"(2F10.2)", "0.5,1.5", 0.5, 1.5},
           {"(2F10.2)", "15,150", 0.15, 1.5},         // implied decimals in a short field
           {"(2F10.0)", "15,150", 15, 150},
           {"(2F10.2)", ",2.5", 0, 2.5},              // nothing before the comma: 0
           {"(2F10.2)", "1.0,", 1.0, 0},              // nothing after it: blank, 0
           {"(2F10.2)", "      1.25      2.75", 1.25, 2.75},  // no comma: full widths
           {"(2F10.2)", "     1.25,2.75", 1.25, 2.75},
           {"(2F5.1)", "12345,7", 1234.5, 0},         // a comma just past the width ends the next field
           {"(2F10.0)", "1.5E3,-2", 1500, -2},
       }) {
    Lines in{{c.line}};
    double a = -9, b = -9;
    ASSERT_EQ(fixedcol::readFormatted(c.fmt, in.src(), {&a, &b}), ReadStatus::Ok) << c.fmt << " \"" << c.line << '"';
    EXPECT_DOUBLE_EQ(a, c.a) << c.fmt << " \"" << c.line << '"';
    EXPECT_DOUBLE_EQ(b, c.b) << c.fmt << " \"" << c.line << '"';
  }
  {
    Lines in{{"3,-4"}};
    int i = 0, j = 0;
    ASSERT_EQ(fixedcol::readFormatted("(2I5)", in.src(), {&i, &j}), ReadStatus::Ok);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, -4);
  }
  {
    Lines in{{"a,b,c", "T,F"}};
    std::string t;
    int n = -1;
    ASSERT_EQ(fixedcol::readFormatted("(A5,I2)", in.src(), {&t, &n}), ReadStatus::Ok);
    EXPECT_EQ(t, "a,b,c");
    EXPECT_EQ(n, 0);
    bool p = false, q = true;
    ASSERT_EQ(fixedcol::readFormatted("(2L3)", in.src(), {&p, &q}), ReadStatus::Ok);
    EXPECT_TRUE(p);
    EXPECT_FALSE(q);
  }
  {
    // The comma separates; it does not make a bad number good.
    Lines in{{"1.2.3,4"}};
    double a = 0, b = 0;
    EXPECT_EQ(fixedcol::readFormatted("(2F10.2)", in.src(), {&a, &b}), ReadStatus::BadNumber);
  }
}

TEST(FixedColInput, SkipsTextLogicalsAndSlash) {
  Lines in{{"ab12x34", "12hello world", "  T .f", "1 2", "345", "rest"}};
  int a = 0, b = 0;
  ASSERT_EQ(fixedcol::readFormatted("(2X,I2,TR1,I2)", in.src(), {&a, &b}), ReadStatus::Ok);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  std::string s;
  ASSERT_EQ(fixedcol::readFormatted("(I2,A)", in.src(), {&a, &s}), ReadStatus::Ok);
  EXPECT_EQ(s, "hello world");  // A alone: the rest of the record
  bool t = false, f = true;
  ASSERT_EQ(fixedcol::readFormatted("(L3,L3)", in.src(), {&t, &f}), ReadStatus::Ok);
  EXPECT_TRUE(t);
  EXPECT_FALSE(f);
  int c = 0;
  ASSERT_EQ(fixedcol::readFormatted("(2I2/I3)", in.src(), {&a, &b, &c}), ReadStatus::Ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 345);
  EXPECT_EQ(in.at, 5u);
}

TEST(FixedColInput, ReversionAndStopping) {
  Lines in{{"  1  2", "  3  4", "  5  6", "  7", "  8", "  9"}};
  int v[4] = {};
  // Targets outlasting the format: the next line, from the start again.
  ASSERT_EQ(fixedcol::readFormatted("(2I3)", in.src(), {&v[0], &v[1], &v[2], &v[3]}), ReadStatus::Ok);
  EXPECT_EQ(v[0] + v[1] * 10 + v[2] * 100 + v[3] * 1000, 4321);
  EXPECT_EQ(in.at, 2u);
  // Targets used up: the read stops at the next data descriptor.
  int a = 0;
  ASSERT_EQ(fixedcol::readFormatted("(I3,I3/I3)", in.src(), {&a}), ReadStatus::Ok);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(in.at, 3u);
  // A slash before the end still takes its line.
  ASSERT_EQ(fixedcol::readFormatted("(I3/)", in.src(), {&a}), ReadStatus::Ok);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(in.at, 5u);
  // No targets: one line is passed over.
  ASSERT_EQ(fixedcol::readFormatted("(I3)", in.src(), {}), ReadStatus::Ok);
  EXPECT_EQ(in.at, 6u);
}

TEST(FixedColInput, FormattedFailures) {
  {
    // A bad field: earlier targets keep what they read, later ones are untouched,
    // and the next read starts on the next line.
    Lines in{{"    1.5    abc      2.5", "       7.5"}};
    double a = 0, b = -1, c = -1;
    EXPECT_EQ(fixedcol::readFormatted("(3F10.2)", in.src(), {&a, &b, &c}), ReadStatus::BadNumber);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(fixedcol::readFormatted("(F10.2)", in.src(), {&a}), ReadStatus::Ok);
    EXPECT_EQ(a, 7.5);
  }
  {
    Lines in{{"  1", "  2"}};
    int a = 0, b = 0, c = -1;
    EXPECT_EQ(fixedcol::readFormatted("(I3)", in.src(), {&a, &b, &c}), ReadStatus::EndOfFile);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, -1);
  }
  {
    Lines in;
    int a = -1;
    EXPECT_EQ(fixedcol::readFormatted("(I3)", in.src(), {&a}), ReadStatus::EndOfFile);
    EXPECT_EQ(a, -1);
  }
  struct C {
    const char* fmt;
    const char* line;
  };
  for (const C& c : std::vector<C>{{"(I5)", "  1.5"},
                                   {"(I5)", "    -"},
                                   {"(I12)", " 99999999999"},  // beyond int
                                   {"(F10.2)", "    1.5E  "},
                                   {"(L3)", "   "},  // as gfortran: a blank L field is no value
                                   {"(L3)", "  x"}}) {
    Lines in{{c.line}};
    int i = 0;
    float f = 0;
    bool l = false;
    const char k = c.fmt[1];
    const ReadStatus s = k == 'I'   ? fixedcol::readFormatted(c.fmt, in.src(), {&i})
                         : k == 'F' ? fixedcol::readFormatted(c.fmt, in.src(), {&f})
                                    : fixedcol::readFormatted(c.fmt, in.src(), {&l});
    EXPECT_EQ(s, ReadStatus::BadNumber) << c.fmt << " \"" << c.line << '"';
  }
}

// A float is read straight to single precision: through double first, this
// value would land on a tie and round to 1.0f.
TEST(FixedColInput, FloatsRoundOnce) {
  Lines in{{"1.0000000596046447753906251", "0.1"}};
  float f = 0;
  ASSERT_EQ(fixedcol::readFormatted("(F30.0)", in.src(), {&f}), ReadStatus::Ok);
  EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
  ASSERT_EQ(fixedcol::readFormatted("(E10.3)", in.src(), {&f}), ReadStatus::Ok);
  EXPECT_EQ(f, 0.1f);
}

TEST(FixedColInput, FormattedCallerFaults) {
  Lines in{{"  1.5"}};
  int i = 0;
  float f = 0;
  std::string s;
  EXPECT_THROW(fixedcol::readFormatted("(I5", in.src(), {&i}), std::invalid_argument);
  EXPECT_THROW(fixedcol::readFormatted("('x',I5)", in.src(), {&i}), std::invalid_argument);
  EXPECT_EQ(in.at, 0u);  // refused before any line is taken
  auto line = [](std::string& l) {
    l = "  1.5";
    return true;
  };
  EXPECT_THROW(fixedcol::readFormatted("(I5)", line, {&f}), std::invalid_argument);
  EXPECT_THROW(fixedcol::readFormatted("(F5.1)", line, {&i}), std::invalid_argument);
  EXPECT_THROW(fixedcol::readFormatted("(A)", line, {&i}), std::invalid_argument);
  EXPECT_THROW(fixedcol::readFormatted("(L2)", line, {&s}), std::invalid_argument);
}

TEST(FixedColInput, RoundTripOfWrittenFields) {
  for (double v : {0.78, -0.94, 1234.5678, 0.0, -0.005, 99999.99}) {
    const std::string f = fixedcol::fmtF(v, 10, 2);
    double back = 0;
    ASSERT_TRUE(fixedcol::readF(f, 2, back)) << f;
    EXPECT_NEAR(back, v, 0.005 + 1e-9) << f;
  }
}

// ---------------------------------------------------------------------------
// List-directed input

struct ListCase {
  std::vector<std::string> lines;
  ReadStatus status;
  int a;  // expected values; -1 means left as it was
  float b;
  double c;
  size_t taken;  // lines the read took
};

TEST(FixedColList, NumbersOverLines) {
  const std::vector<ListCase> cases = {
      {{"1 2.5 3"}, ReadStatus::Ok, 1, 2.5f, 3, 1},
      {{"1,2.5,3"}, ReadStatus::Ok, 1, 2.5f, 3, 1},
      {{"  1 , 2.5 ,3 extra 9", "x"}, ReadStatus::Ok, 1, 2.5f, 3, 1},  // the rest skipped
      {{"1\t2.5\t3"}, ReadStatus::Ok, 1, 2.5f, 3, 1},
      {{"1", "", "   ", "2.5", "3", "next"}, ReadStatus::Ok, 1, 2.5f, 3, 5},
      {{"1 2.5", "3 4 5"}, ReadStatus::Ok, 1, 2.5f, 3, 2},
      {{"+1 1e3 -2.5"}, ReadStatus::Ok, 1, 1000, -2.5, 1},
      {{"-1 +.5 7"}, ReadStatus::Ok, -1, 0.5f, 7, 1},
      {{"0 1.5D2 1.5+2"}, ReadStatus::Ok, 0, 150, 150, 1},
      {{"0 1.5E-2 5."}, ReadStatus::Ok, 0, 0.015f, 5, 1},
      // A slash ends the read; what follows it is not read.
      {{"1 2.5 / 9"}, ReadStatus::Ok, 1, 2.5f, -1, 1},
      {{"1 2.5/"}, ReadStatus::Ok, 1, 2.5f, -1, 1},
      {{"/ 1 2 3"}, ReadStatus::Ok, -1, -1, -1, 1},
      {{"1", "/", "2 3"}, ReadStatus::Ok, 1, -1, -1, 2},
      // Null values and repeats.
      {{"1,,3"}, ReadStatus::Ok, 1, -1, 3, 1},
      {{",2 3"}, ReadStatus::Ok, -1, 2, 3, 1},
      {{"1", ",2 3"}, ReadStatus::Ok, 1, 2, 3, 2},  // a comma after a line end is a separator
      {{"2*7 1e3"}, ReadStatus::Ok, 7, 7, 1000, 1},
      {{"2* 4"}, ReadStatus::Ok, -1, -1, 4, 1},
      {{"5 2*0.5 8"}, ReadStatus::Ok, 5, 0.5f, 0.5, 1},
      // Not a number of the target's kind: the line is used up.
      {{"12.5 1 1", "2 2 2"}, ReadStatus::BadNumber, -1, -1, -1, 1},
      {{"abc 1 1"}, ReadStatus::BadNumber, -1, -1, -1, 1},
      {{"1 abc 3", "4 5 6"}, ReadStatus::BadNumber, 1, -1, -1, 1},
      {{"1", "2.5 x", "4 5 6"}, ReadStatus::BadNumber, 1, 2.5f, -1, 2},
      {{"1 2.5e 3"}, ReadStatus::BadNumber, 1, -1, -1, 1},
      {{"1 '2.5' 3"}, ReadStatus::BadNumber, 1, -1, -1, 1},
      {{"1 . 3"}, ReadStatus::BadNumber, 1, -1, -1, 1},
      {{"1 - 3"}, ReadStatus::BadNumber, 1, -1, -1, 1},
      {{"99999999999 1 1"}, ReadStatus::BadNumber, -1, -1, -1, 1},
      {{"1e3 1 1"}, ReadStatus::BadNumber, -1, -1, -1, 1},
      {{"1 2 1e999"}, ReadStatus::BadNumber, 1, 2, -1, 1},
      // The input ends first.
      {{"1 2"}, ReadStatus::EndOfFile, 1, 2, -1, 1},
      {{"1", "", "2"}, ReadStatus::EndOfFile, 1, 2, -1, 3},
      {{}, ReadStatus::EndOfFile, -1, -1, -1, 0},
      {{"", "  "}, ReadStatus::EndOfFile, -1, -1, -1, 2},
  };
  for (const ListCase& c : cases) {
    Lines in{c.lines};
    int a = -1;
    float b = -1;
    double cc = -1;
    std::string why;
    for (const std::string& l : c.lines) why += "[" + l + "]";
    EXPECT_EQ(fixedcol::readList(in.src(), {&a, &b, &cc}), c.status) << why;
    EXPECT_EQ(a, c.a) << why;
    EXPECT_FLOAT_EQ(b, c.b) << why;
    EXPECT_DOUBLE_EQ(cc, c.c) << why;
    EXPECT_EQ(in.at, c.taken) << why;
  }
}

TEST(FixedColList, TextAndLogicals) {
  struct C {
    std::string line;
    ReadStatus status;
    std::string s;
    bool l;
  };
  const std::vector<C> cases = {
      {"abc T", ReadStatus::Ok, "abc", true},
      {"'ab c' .FALSE.", ReadStatus::Ok, "ab c", false},
      {"\"say \"\"hi\"\", x\" .true.", ReadStatus::Ok, "say \"hi\", x", true},
      {"'don''t',f", ReadStatus::Ok, "don't", false},
      {"12.5 t", ReadStatus::Ok, "12.5", true},
      {"'open t", ReadStatus::EndOfFile, "open t", false},  // an unclosed quote ends with its line
      {"abc yes", ReadStatus::BadNumber, "abc", false},
      {"abc .", ReadStatus::BadNumber, "abc", false},
  };
  for (const C& c : cases) {
    Lines in{{c.line}};
    std::string s = "old";
    bool l = false;
    EXPECT_EQ(fixedcol::readList(in.src(), {&s, &l}), c.status) << c.line;
    EXPECT_EQ(s, c.s) << c.line;
    EXPECT_EQ(l, c.l) << c.line;
  }
}

// The overlay file's pattern: each read starts on a new line and takes as many
// lines as it needs.
TEST(FixedColList, SuccessiveReads) {
  Lines in{{"34.5 -118.25 left over", "2", "34.0, -118.0, 3", "polyline name", "1", "1.5", "2.5"}};
  double lat = 0, lon = 0;
  ASSERT_EQ(fixedcol::readList(in.src(), {&lat, &lon}), ReadStatus::Ok);
  EXPECT_EQ(lat, 34.5);
  EXPECT_EQ(lon, -118.25);
  int n = 0, sym = 0;
  ASSERT_EQ(fixedcol::readList(in.src(), {&n}), ReadStatus::Ok);
  EXPECT_EQ(n, 2);
  float mlat = 0, mlon = 0;
  ASSERT_EQ(fixedcol::readList(in.src(), {&mlat, &mlon, &sym}), ReadStatus::Ok);
  EXPECT_EQ(sym, 3);
  // No targets: one line is passed over, whatever it holds.
  ASSERT_EQ(fixedcol::readList(in.src(), {}), ReadStatus::Ok);
  EXPECT_EQ(in.at, 4u);
  ASSERT_EQ(fixedcol::readList(in.src(), {&n}), ReadStatus::Ok);
  float p[2] = {};
  ASSERT_EQ(fixedcol::readList(in.src(), {&p[0], &p[1]}), ReadStatus::Ok);
  EXPECT_EQ(p[1], 2.5f);
  EXPECT_EQ(fixedcol::readList(in.src(), {}), ReadStatus::EndOfFile);
  EXPECT_EQ(in.at, 7u);
}

}  // namespace

TEST(FixedColText, TrimRightDropsOnlyTrailingBlanks) {
  EXPECT_EQ(fixedcol::trimRight("ab  "), "ab");
  EXPECT_EQ(fixedcol::trimRight(" a b "), " a b");
  EXPECT_EQ(fixedcol::trimRight("   "), "");
  EXPECT_EQ(fixedcol::trimRight(""), "");
  EXPECT_EQ(fixedcol::trimRight("a\t"), "a\t");  // only blanks pad a field
}

// ---------------------------------------------------------------------------
// Fields written at a pointer: the formatter's text, byte for byte, for every value.

namespace {

// Values where a quick way goes wrong first: signed zeros, the non-numbers, the ends
// of both precisions, exact binary ties at the decimals written, carries through
// every digit, the edges of the field and of 64-bit integers, and random bit patterns
// of doubles and floats with values spread over the magnitudes the files hold.
std::vector<double> hardValues() {
  using DL = std::numeric_limits<double>;
  using FL = std::numeric_limits<float>;
  std::vector<double> v = {0.0, -0.0, kNaN, -kNaN, kInf, -kInf, DL::max(), DL::min(), DL::denorm_min(),
                           static_cast<double>(FL::max()), static_cast<double>(FL::min()),
                           static_cast<double>(FL::denorm_min()), 0.5, 0.25, 0.125, 2.5, 0.05, 0.005,
                           0.001953125, 9.5, 99.5, 0.95, 9.9999999949, 0.999999995, 99999.95, 999999.99999999,
                           1000000.0, 99999.99999999, 1.0e17, 1.0e19, 18446744073709551615.0,
                           18446744073709551616.0, 9223372036854775808.0, 1.0e-10, 1.0e-300, 123456.789,
                           static_cast<double>(0.53f), static_cast<double>(-99999.95f), 1.0e38, 1.0e-38};
  // 10^i and its neighbours, and halves just around them.
  for (int i = -30; i <= 30; ++i) {
    const double p = std::pow(10.0, i);
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, kInf), p * 0.5, p * 0.95, p * 0.9999999})
      v.push_back(x);
  }
  // Exact ties at d decimals are odd multiples of 2^-(d+1); their neighbours too.
  std::mt19937_64 gen(20240607);
  for (int d = 0; d <= 20; ++d)
    for (int k = 0; k < 40; ++k) {
      const auto odd = static_cast<double>((gen() % 2000001) * 2 + 1);
      const double t = std::ldexp(odd, -(d + 1));
      for (double x : {t, std::nextafter(t, 0.0), std::nextafter(t, kInf)}) v.push_back(x);
    }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> decade(-25, 25), twos(-80, 80);
  for (int k = 0; k < 1000; ++k) v.push_back(std::bit_cast<double>(gen()));  // any double
  for (int k = 0; k < 10000; ++k) {
    // Any float; any mantissa of a double whose magnitude a field can show.
    v.push_back(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(gen()))));
    v.push_back(std::ldexp(1.0 + static_cast<double>(gen() >> 12) * 0x1p-52, twos(gen)));
    v.push_back(unit(gen) * std::pow(10.0, decade(gen)));                                  // any decade
    v.push_back(static_cast<double>(static_cast<float>(unit(gen) * 400000.0 - 200000.0)));  // feet
    v.push_back(unit(gen) * 360.0 - 180.0);                                                // degrees
  }
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

// The field written at a pointer into a buffer with guards on both sides: exactly w
// characters, the text `expected`, and nothing beyond. False (the difference reported)
// otherwise.
template <class Put>
bool sameField(Put put, const std::string& expected, int w, const char* what, double v, int d) {
  char buf[80];
  std::memset(buf, '#', sizeof buf);
  char* const at = buf + 8;
  char* const end = put(at);
  bool guards = true;
  for (const char* p = buf; p < buf + sizeof buf; ++p)
    if ((p < at || p >= end) && *p != '#') guards = false;
  if (end == at + std::max(w, 0) && guards && std::string_view(at, static_cast<std::size_t>(end - at)) == expected)
    return true;
  ADD_FAILURE() << what << w << "." << d << " of " << v << " (bits " << std::bit_cast<std::uint64_t>(v)
                << "): \"" << std::string(at, static_cast<std::size_t>(std::max<std::ptrdiff_t>(end - at, 0)))
                << "\" instead of \"" << expected << "\"" << (guards ? "" : ", written outside its field");
  return false;
}

TEST(FixedColPut, FixedPointIsTheFormattersText) {
  const std::vector<double> values = hardValues();
  // The fields of the table and grid files first, then every width and decimal count
  // around them, the quick way's own limits (17 decimals, 64-bit values) included.
  const std::vector<std::pair<int, int>> formats = {{12, 1}, {10, 2}, {12, 5}, {15, 8}, {10, 1}, {10, 3},
                                                    {10, 5}, {5, 1},  {1, 0},  {2, 0},  {3, 1},  {4, 2},
                                                    {0, 3},  {-1, 2}, {6, 6},  {24, 17}, {30, 18}, {40, 20},
                                                    {22, 0}, {21, 1}, {25, 4}, {8, 0}};
  for (double v : values)
    for (auto [w, d] : formats) {
      const std::string text = fixedcol::fmtF(v, w, d);
      ASSERT_TRUE(sameField([&](char* p) { return fixedcol::putF(p, v, w, d); }, text, w, "F", v, d));
      // Without its blanks: what the grid files write.
      const std::string left = text.substr(std::min(text.find_first_not_of(' '), text.size()));
      ASSERT_TRUE(sameField([&](char* p) { return fixedcol::putFLeft(p, v, w, d); }, left,
                            static_cast<int>(left.size()), "F (left) ", v, d));
    }
}

TEST(FixedColPut, ExponentFormIsTheFormattersText) {
  const std::vector<double> values = hardValues();
  const std::vector<std::pair<int, int>> formats = {{20, 7}, {12, 5}, {10, 3}, {9, 3}, {8, 3}, {7, 3},
                                                    {3, 1},  {15, 8}, {26, 19}, {28, 20}, {0, 2}, {6, 1}};
  for (double v : values)
    for (auto [w, d] : formats)
      ASSERT_TRUE(sameField([&](char* p) { return fixedcol::putE(p, v, w, d); }, fixedcol::fmtE(v, w, d), w, "E", v, d));
}

TEST(FixedColPut, IntegersAreTheFormattersText) {
  std::vector<long long> values = {0, 1, -1, 9, 10, 99, 100, -9, -10, 99999, 100000, -9999, -10000,
                                   INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX, LLONG_MIN + 1};
  std::mt19937_64 gen(5);
  for (int k = 0; k < 20000; ++k) {
    const auto bits = static_cast<long long>(gen());
    values.push_back(bits);
    values.push_back(bits >> (gen() % 64));  // every length of number
  }
  for (long long v : values)
    for (auto [w, m] : {std::pair{5, -1}, {10, 10}, {10, -1}, {1, -1}, {3, 2}, {5, 0}, {20, -1}, {21, 21},
                        {22, 0}, {0, -1}, {12, 45}, {50, 45}})
      ASSERT_TRUE(sameField([&](char* p) { return fixedcol::putI(p, v, w, m); }, fixedcol::fmtI(v, w, m), w, "I",
                            static_cast<double>(v), m));
}

}  // namespace

namespace {

// Every Fw.d the program writes, by the formatter or at a pointer (the table, grid,
// contour, point-table, settings and window texts), with values at the edges of that
// field: ties and near-ties at its last decimal, carries into a new digit at every
// power of ten up to the widest number it holds and one past it, the smallest values
// that still round away from zero, signed zeros, the non-numbers, and random floats
// and doubles over the field's magnitudes. The quick fields must give the text of the
// one rounding rule for each.
const std::vector<std::pair<int, int>> kWrittenF = {
    {5, 1},  {5, 2},  {6, 2},  {6, 3},   {6, 5},   {7, 2},   {8, 0},   {8, 1},   {8, 2},   {9, 3},
    {10, 0}, {10, 1}, {10, 2}, {10, 3},  {10, 4},  {10, 5},  {10, 6},  {11, 2},  {11, 3},  {11, 6},
    {12, 0}, {12, 1}, {12, 2}, {12, 5},  {12, 6},  {12, 8},  {15, 3},  {15, 4},  {15, 7},  {15, 8}};

std::vector<double> edgesOf(int w, int d, std::mt19937_64& gen) {
  const double unit = std::pow(10.0, -d);  // one in the last decimal
  std::vector<double> v = {0.0, -0.0, kNaN, kInf, -kInf, 0.5 * unit, 0.49999 * unit, 0.50001 * unit,
                           1.0e-30, 1.0e30, 1.0e300};
  for (int j = 0; j <= w - d; ++j) {
    const double p = std::pow(10.0, j);
    for (double x : {p, p - unit, p - 0.5 * unit, p - 0.49 * unit, p - 0.51 * unit}) v.push_back(x);
  }
  std::uniform_int_distribution<long long> whole(0, 99999);
  std::uniform_real_distribution<double> spread(0.0, 1.0);
  for (int k = 0; k < 300; ++k) {
    const double tie = (static_cast<double>(whole(gen)) + 0.5) * unit;          // near-ties in decimal
    const double exact = std::ldexp(static_cast<double>(2 * whole(gen) + 1), -(d + 1));  // ties in binary
    const double any = spread(gen) * std::pow(10.0, w - d - 1);
    for (double x : {tie, exact, any, static_cast<double>(static_cast<float>(tie)), static_cast<double>(static_cast<float>(any))})
      v.push_back(x);
  }
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i)
    for (double x : {std::nextafter(v[i], 0.0), std::nextafter(v[i], kInf), static_cast<double>(static_cast<float>(v[i]))})
      v.push_back(x);
  const std::size_t m = v.size();
  for (std::size_t i = 0; i < m; ++i) v.push_back(-v[i]);
  return v;
}

TEST(FixedColPut, QuickFieldsKeepTheRoundingRuleAtEveryWrittenFormat) {
  std::mt19937_64 gen(314159);
  for (auto [w, d] : kWrittenF)
    for (double v : edgesOf(w, d, gen)) {
      const std::string text = fixedcol::fmtF(v, w, d);
      ASSERT_EQ(text.size(), static_cast<std::size_t>(w));
      ASSERT_TRUE(sameField([&](char* p) { return fixedcol::putF(p, v, w, d); }, text, w, "F", v, d));
      const std::string left = text.substr(std::min(text.find_first_not_of(' '), text.size()));
      ASSERT_TRUE(sameField([&](char* p) { return fixedcol::putFLeft(p, v, w, d); }, left,
                            static_cast<int>(left.size()), "F (left) ", v, d));
    }
}

// The rule itself at those edges, by hand: half away from zero on the exact value, a
// carry into a new digit that no longer fits, and the zero before the point only where
// there is room for it.
TEST(FixedColPut, EdgesOfTheWrittenFieldsByHand) {
  struct Case {
    double v;
    int w, d;
    const char* text;
  };
  const Case cases[] = {
      {99999.995, 10, 3, " 99999.995"}, {999999.9995, 10, 3, "**********"}, {-99999.9995, 10, 3, "**********"},
      {99999.9999, 10, 3, "100000.000"}, {9999.9995, 10, 3, "  9999.999"}, {9.5, 5, 0, "  10."},
      {99.5, 4, 0, "100."},             {999.5, 4, 0, "****"},            {-99.5, 4, 0, "****"},
      {0.045, 10, 2, "      0.04"},     {2.675, 10, 2, "      2.67"},     {0.0625, 5, 3, "0.063"},
      {-0.0625, 6, 3, "-0.063"},        {-0.0625, 5, 3, "-.063"},         {0.0005, 5, 3, "0.001"},
      {-0.0004, 6, 3, "-0.000"},        {-0.0, 5, 2, "-0.00"},            {-0.0, 4, 2, "-.00"},
      {0.4, 8, 0, "      0."},          {0.5, 8, 0, "      1."},          {-0.5, 8, 0, "     -1."},
      {1.0e30, 15, 8, "***************"}, {0.000000005, 15, 8, "     0.00000001"}, {kNaN, 10, 2, "       NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixedcol::fmtF(c.v, c.w, c.d), c.text) << c.v << " F" << c.w << "." << c.d;
}

}  // namespace
