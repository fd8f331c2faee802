// The RTF reader: the text and formatting of hand-written snippets, a file written by
// another program, and inputs that are cut short or malformed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/formats/rtf.h"
#include "testutil.h"

namespace {

// Gives the plain text of a parsed snippet, with paragraphs joined by newlines as in "one\ntwo".
std::string textOf(const std::string& rtfText) { return rtf::parse(rtfText).plainText(); }

TEST(Rtf, TextOfSnippets) {
  struct Case {
    const char* name;
    std::string in;
    std::string text;
  } cases[] = {
      {"plain", R"({\rtf1 Hello world})", "Hello world"},
      {"par ends a paragraph", R"({\rtf1 one\par two\par})", "one\ntwo"},
      {"empty paragraphs stay", R"({\rtf1 a\par\par b})", "a\n\nb"},
      {"the blank after a word belongs to it", R"({\rtf1 {\b bold}  two})", "bold  two"},
      {"line ends in the source mean nothing", "{\\rtf1 ab\r\ncd\nef}", "abcdef"},
      {"escaped braces and backslash", R"({\rtf1 \{x\} \\y})", "{x} \\y"},
      {"hex escape in code page 1252", R"({\rtf1 caf\'e9 \'80 \'93q\'94})", "caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d"},
      {"unicode with its stand-in skipped", R"({\rtf1 caf\u233?s})", "caf\xc3\xa9s"},
      {"negative unicode", R"({\rtf1 \u-4064?})", "\xef\x80\xa0"},
      {"uc0 skips nothing", R"({\rtf1\uc0 \u233 e})", "\xc3\xa9" "e"},
      {"uc2 skips two, a hex escape counts as one", R"({\rtf1\uc2 \u233\'3f\'3fx})", "\xc3\xa9x"},
      {"stand-in skip stops at a group end", R"({\rtf1 {\uc3 \u233 a}b})", "\xc3\xa9" "b"},
      {"surrogate pair", R"({\rtf1 \u55357?\u56832?})", "\xf0\x9f\x98\x80"},
      {"lone low surrogate", R"({\rtf1 \u56832?x})", "\xef\xbf\xbdx"},
      {"font, colour and style tables skipped",
       R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1 Courier;}}{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}\f0 Body})",
       "Body"},
      {"info and picture skipped",
       R"({\rtf1{\info{\title T}{\author A}}{\pict\pngblip 89504e47}after})", "after"},
      {"starred destination skipped", R"({\rtf1 a{\*\generator Writer 1.0;}{\*\unknowndest x}b})", "ab"},
      {"unknown words ignored", R"({\rtf1\frobnicate12 \zz a\qq-5 b})", "ab"},
      {"binary data skipped whatever it holds", "{\\rtf1 {\\pict\\bin5 }{\\x}}after}", "after"},
      {"tab, line, nbsp and quotes", R"({\rtf1 a\tab b\line c\~d\lquote\rquote\ldblquote\rdblquote\emdash\endash\bullet})",
       "a\tb\nc\xc2\xa0" "d\xe2\x80\x98\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x94\xe2\x80\x93\xe2\x80\xa2"},
      {"control symbols that show nothing", R"({\rtf1 a\-b\|c})", "abc"},
      {"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
  };
  // Each failure prints its case name so the broken snippet can be found.
  for (const Case& c : cases) EXPECT_EQ(textOf(c.in), c.text) << c.name;
}

TEST(Rtf, FormattingFollowsGroupsAndSwitches) {
  const rtf::Document d = rtf::parse(
      R"({\rtf1\fs20 n{\b b{\i bi}}\ul u\ulnone\b x\b0\i y\i0\ul1 z\ul0\fs30 w\plain p})");
  ASSERT_EQ(d.paragraphs.size(), 1u);
  // Run fields in order are text, bold, italic, underline and size in half-points; a new run
  // starts at each change of formatting.
  const std::vector<rtf::Run> want = {
      {"n", false, false, false, 20}, {"b", true, false, false, 20},
      {"bi", true, true, false, 20},  {"u", false, false, true, 20},
      {"x", true, false, false, 20},  {"y", false, true, false, 20},
      {"z", false, false, true, 20},  {"w", false, false, false, 30},
      {"p", false, false, false, 24},
  };
  EXPECT_EQ(d.paragraphs[0].runs, want);
}

// A size that overflows is held at the maximum, and zero or a negative size at the minimum. \fs
// with no number keeps the default of 24.
TEST(Rtf, SizesAreHeldWithinTheirLimits) {
  struct Case {
    const char* in;
    int halfPoints;
  } cases[] = {
      {R"({\rtf1\fs99999999999999999999 x})", rtf::kMaxHalfPoints},
      {R"({\rtf1\fs0 x})", rtf::kMinHalfPoints},
      {R"({\rtf1\fs-40 x})", rtf::kMinHalfPoints},
      {R"({\rtf1\fs x})", 24},
      {R"({\rtf1\fs17 x})", 17},
  };
  // Each snippet must still give exactly one run holding x, so a bad size does not lose the text.
  for (const Case& c : cases) {
    const rtf::Document d = rtf::parse(c.in);
    ASSERT_EQ(d.paragraphs.size(), 1u) << c.in;
    ASSERT_EQ(d.paragraphs[0].runs.size(), 1u) << c.in;
    EXPECT_EQ(d.paragraphs[0].runs[0].halfPoints, c.halfPoints) << c.in;
    EXPECT_EQ(d.paragraphs[0].runs[0].text, "x") << c.in;
  }
}

// Each input still yields the text read before the fault. A bad hex escape leaves its characters
// as text, while one with a single valid digit drops that digit.
TEST(Rtf, MalformedInputGivesWhatCouldBeRead) {
  struct Case {
    const char* name;
    std::string in;
    std::string text;
  } cases[] = {
      {"empty", "", ""},
      {"lone backslash at the end", "{\\rtf1 abc\\", "abc"},
      {"cut inside a hex escape", "{\\rtf1 ab\\'e", "ab"},
      {"bad hex escape", "{\\rtf1 a\\'zzb}", "azzb"},
      {"half a hex escape", "{\\rtf1 a\\'ezb}", "azb"},
      {"cut inside a word", "{\\rtf1 ab\\pa", "ab"},
      {"cut after a unicode escape", "{\\rtf1 a\\u233", "a\xc3\xa9"},
      {"unclosed groups", "{\\rtf1 {\\b a{\\i b", "ab"},
      {"stray closing braces", "{\\rtf1 a}}}b}", "ab"},
      {"cut inside the font table", "{\\rtf1{\\fonttbl{\\f0 Ari", ""},
      {"binary length past the end", "{\\rtf1 a\\bin999999999 xyz", "a"},
      {"not rtf at all", "just text", "just text"},
      {"nul and control bytes", std::string("{\\rtf1 a\0b\x01" "c}", 13), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c.in), c.text) << c.name;
}

// A hundred thousand nested groups: the bold text inside stays one run, and once all of them close
// the text after is plain again.
TEST(Rtf, DeepNestingKeepsTheTextAndItsBalance) {
  const int depth = 100000;
  std::string in = "{\\rtf1 ";
  for (int i = 0; i < depth; ++i) in += "{\\b ";
  in += "deep";
  for (int i = 0; i < depth; ++i) in += "}";
  in += " out}";
  const rtf::Document d = rtf::parse(in);
  ASSERT_EQ(d.paragraphs.size(), 1u);
  ASSERT_EQ(d.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(d.paragraphs[0].runs[0].text, "deep");
  EXPECT_TRUE(d.paragraphs[0].runs[0].bold);
  // Every group closed again: the text after them has the outer formatting.
  EXPECT_EQ(d.paragraphs[0].runs[1].text, " out");
  EXPECT_FALSE(d.paragraphs[0].runs[1].bold);
}

// Braces inside a skipped destination are counted, so its end is found after a thousand inner
// groups and only the text after it shows.
TEST(Rtf, DeepSkippedDestinationStaysSkipped) {
  std::string in = "{\\rtf1 {\\fonttbl ";
  for (int i = 0; i < 1000; ++i) in += "{x";
  for (int i = 0; i < 1000; ++i) in += "}";
  in += "}shown}";
  EXPECT_EQ(textOf(in), "shown");
}

// The only check is that parse returns on each input.
TEST(Rtf, RandomBytesNeverHangOrCrash) {
  // Many short inputs made of RTF's own special characters in every mix.
  const char alphabet[] = "{}\\'*uucbfs0-9 \nabpar";
  // A fixed seed makes the same 2000 inputs on each run.
  unsigned seed = 12345;
  for (int n = 0; n < 2000; ++n) {
    std::string in;
    // Input lengths run from 1 to 60 characters and repeat.
    const int len = 1 + n % 60;
    for (int k = 0; k < len; ++k) {
      // This is a linear congruential step; the bits from 16 up pick the character, since the low
      // bits of such a generator repeat quickly.
      seed = seed * 1103515245u + 12345u;
      in += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    (void)rtf::parse(in);
  }
}

TEST(Rtf, PlainFileIsOneParagraphPerLine) {
  // Both \r\n and \n end a line, and the final newline opens no empty paragraph. Empty text still
  // gives one paragraph.
  EXPECT_EQ(rtf::plainDocument("a\r\nb\n\nc\n").plainText(), "a\nb\n\nc");
  EXPECT_EQ(rtf::plainDocument("").paragraphs.size(), 1u);
  // Whitespace is allowed before the header, but text before it or a partial header is not taken
  // as RTF.
  EXPECT_TRUE(rtf::looksLikeRtf("  \n{\\rtf1 x}"));
  EXPECT_FALSE(rtf::looksLikeRtf("{\\rt"));
  EXPECT_FALSE(rtf::looksLikeRtf("text {\\rtf1}"));
}

TEST(Rtf, HtmlKeepsBlanksAndEscapesMarkup) {
  // \fs21 is 21 half-points, shown as 10.5pt, and the markup characters in the text are escaped.
  const std::string html = rtf::toHtml(rtf::parse(R"({\rtf1\fs21 F1  <b>&\par{\b\i\ul K}\line x})"));
  EXPECT_NE(html.find("white-space:pre-wrap"), std::string::npos);
  EXPECT_NE(html.find("font-size:10.5pt\">F1  &lt;b&gt;&amp;</span>"), std::string::npos) << html;
  EXPECT_NE(html.find("font-weight:bold; font-style:italic; text-decoration:underline\">K</span>"),
            std::string::npos) << html;
  EXPECT_NE(html.find("<br>x"), std::string::npos) << html;
}

class RtfFile : public testutil::InTempDir {};

TEST_F(RtfFile, ReadsAFileWrittenByPandoc) {
  // The test needs pandoc on the path and fails with a pointer to the setup script if it is
  // absent.
  ASSERT_EQ(std::system("command -v pandoc >/dev/null 2>&1"), 0) << "pandoc is in tools/setup.sh";
  const std::string md = "help.md";
  const std::string out = "help.rtf";
  {
    std::ofstream f(md);
    f << "# Keys\n\nPress **F1** for *help*, caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80.\n\n"
         "- PgUp zoom out\n- PgDn zoom in\n";
  }
  // The file names are quoted for the shell, and they are fixed by this test.
  ASSERT_EQ(std::system(("pandoc -s -t rtf '" + md + "' -o '" + out + "'").c_str()), 0);
  const std::string written = testutil::slurp(out);
  ASSERT_TRUE(rtf::looksLikeRtf(written));
  const rtf::Document d = rtf::parse(written);
  const std::string text = d.plainText();
  // Checks that the font table did not leak into the text.
  EXPECT_EQ(text.find("Helvetica"), std::string::npos) << text;  // the font table is not text
  ASSERT_GE(d.paragraphs.size(), 4u) << text;
  EXPECT_EQ(d.paragraphs[0].runs.at(0).text, "Keys");
  EXPECT_TRUE(d.paragraphs[0].runs.at(0).bold);
  EXPECT_GT(d.paragraphs[0].runs.at(0).halfPoints, 24);
  // The size test makes a paragraph with a single run fail the check instead of reading past the
  // vector.
  EXPECT_EQ(d.paragraphs[1].runs.size() > 1 ? d.paragraphs[1].runs[1].text : "", "F1");
  EXPECT_TRUE(d.paragraphs[1].runs.at(1).bold);
  std::string p1;
  for (const rtf::Run& r : d.paragraphs[1].runs) p1 += r.text;
  EXPECT_EQ(p1, "Press F1 for help, caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80.");
  // List items come out as a bullet and a tab before their text.
  EXPECT_NE(text.find("\xe2\x80\xa2\tPgUp zoom out"), std::string::npos) << text;
  EXPECT_NE(text.find("\xe2\x80\xa2\tPgDn zoom in"), std::string::npos) << text;
}

}  // namespace
