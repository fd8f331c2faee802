// The help child window, its file viewer, and sound playback, over the recording host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kittest.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/kit/sound.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

using namespace kit;

namespace {

class KitHelpTest : public testutil::RecordingKitFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    RecordingKitFixture::SetUp();
    install();
    startWindow(1333, 1000, "map");
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(KitHelpTest, ChildOpensCurrentShowsRtfAndClosesOnRequestOnly) {
  write("help.rtf", R"({\rtf1{\fonttbl{\f0 Courier New;}}{\b Keys}\par F1  this help\par})");
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  EXPECT_EQ(win, 1);
  WEditFile("help.rtf", ReadOnlyViewer);
  EXPECT_EQ(rec->log(), (std::vector<std::string>{
                            R"(WindowOpenChild 1 167 "Tarvix4 Help")",
                            R"(WEditFile 1 "help.rtf")",
                        }));
  EXPECT_EQ(rec->childText(1), "Keys\nF1  this help");
  EXPECT_EQ(WErrorNumber(LatestError), 0);

  // The close box gives a close request of that window, and the window stays.
  rec->pushCloseRequest(win);
  const testutil::KitEvent e = testutil::waitEvent();
  EXPECT_EQ(e.type, CloseRequest);
  EXPECT_EQ(e.r.win(), win);
  EXPECT_EQ(e.r.value1(), -1);
  EXPECT_TRUE(rec->childOpen(win));

  WindowCloseChild(win);
  EXPECT_FALSE(rec->childOpen(win));
  EXPECT_EQ(rec->log().back(), "WindowCloseChild 1");
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

TEST_F(KitHelpTest, HandlesAreTheLowestFreeNumbers) {
  int a = 0, b = 0, c = 0;
  WindowOpenChild(a, HelpWindowFlags, "A");
  WindowOpenChild(b, HelpWindowFlags, "B");
  WindowCloseChild(a);
  WindowOpenChild(c, HelpWindowFlags, "C");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 1);
}

TEST_F(KitHelpTest, MakingTheChildCurrentRaisesItAndTheViewerFollowsTheCurrentWindow) {
  write("map.rtf", R"({\rtf1 map keys})");
  write("plot.rtf", R"({\rtf1 plot keys})");
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  WEditFile("map.rtf", ReadOnlyViewer);
  WindowMakeCurrent(0);
  rec->clearLog();
  // The switch around the point display: the same window shows the other file.
  WindowMakeCurrent(win);
  WEditFile("plot.rtf", ReadOnlyViewer);
  WindowMakeCurrent(0);
  EXPECT_EQ(rec->log(), (std::vector<std::string>{"WindowMakeCurrent 1", R"(WEditFile 1 "plot.rtf")"}));
  EXPECT_EQ(rec->childText(win), "plot keys");
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

// The map makes itself current on every event of its own; only the first time after a
// child came before it does that bring it back with the keyboard, so that the help
// window never keeps the keys meant for the map, and a help window the user clicked is
// not robbed of them by the next mouse move over the map.
TEST_F(KitHelpTest, TheMainWindowTakesTheKeyboardBackOnlyAfterAChildCameBeforeIt) {
  struct Case {
    const char* name;
    void (*act)(int& win);
    int raises;
  } cases[] = {
      {"the map current, no child", [](int&) { WindowMakeCurrent(0); }, 0},
      {"a child opened, the map current",
       [](int& win) {
         WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
         WindowMakeCurrent(0);
       },
       1},
      {"the map current on event after event",
       [](int& win) {
         WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
         for (int i = 0; i < 3; ++i) WindowMakeCurrent(0);
       },
       1},
      {"the help switched around the point display, twice",
       [](int& win) {
         WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
         WindowMakeCurrent(0);
         for (int i = 0; i < 2; ++i) {
           WindowMakeCurrent(win);
           WindowMakeCurrent(0);
         }
       },
       3},
      {"the help closed, then the map current",
       [](int& win) {
         WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
         WindowMakeCurrent(0);
         WindowMakeCurrent(win);
         WindowCloseChild(win);
         WindowMakeCurrent(0);
       },
       2},
      {"a child that could not be made current",
       [](int&) {
         WindowMakeCurrent(5);
         WindowMakeCurrent(0);
       },
       0},
  };
  for (const Case& c : cases) {
    install();
    startWindow(1333, 1000, "map");
    int win = 0;
    c.act(win);
    EXPECT_EQ(rec->mainRaises(), c.raises) << c.name;
  }
}

TEST_F(KitHelpTest, Errors) {
  struct Case {
    const char* name;
    void (*act)();
    int error;
  } cases[] = {
      {"viewer in the main window", [] { WEditFile("x.rtf", ReadOnlyViewer); }, ErrBadWindow},
      {"current: no such child", [] { WindowMakeCurrent(5); }, ErrBadWindow},
      {"close: no such child", [] { WindowCloseChild(3); }, ErrBadWindow},
      {"close: the main window is no child", [] { WindowCloseChild(0); }, ErrBadWindow},
  };
  for (const Case& c : cases) {
    rec->clearLog();
    c.act();
    EXPECT_EQ(WErrorNumber(LatestError), c.error) << c.name;
    EXPECT_TRUE(rec->log().empty()) << c.name;
  }
}

TEST_F(KitHelpTest, MissingFileSaysSoInTheWindowAndLeavesAnError) {
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  WEditFile("nothere.rtf", ReadOnlyViewer);
  EXPECT_EQ(WErrorNumber(LatestError), ErrFileOpen);
  EXPECT_EQ(rec->childText(win), "Cannot read nothere.rtf");
  std::string text;
  WErrorText(ErrFileOpen, text);
  EXPECT_EQ(text, "File cannot be read");
}

// Only a regular file up to kMaxHelpBytes is shown; anything else says why in the
// window and leaves kit error 30. A device would be read for ever (/dev/zero took all
// the memory there was and ended the program) or show as an empty help.
TEST_F(KitHelpTest, OnlyARegularFileWithinTheBoundIsShown) {
  std::filesystem::create_directory("folder.rtf");
  std::filesystem::create_symlink("/dev/zero", "zero.rtf");
  std::filesystem::create_symlink("/dev/null", "null.rtf");
  {
    // Sparse: the bound and one byte more, at no cost of disk.
    std::ofstream("big.rtf", std::ios::binary) << R"({\rtf1 big})";
    std::filesystem::resize_file("big.rtf", kMaxHelpBytes + 1);
    std::ofstream("bound.rtf", std::ios::binary) << R"({\rtf1 at the bound})";
    std::filesystem::resize_file("bound.rtf", kMaxHelpBytes);
  }
  struct Case {
    const char* file;
    std::string shown;
    int error;
  } cases[] = {
      {"zero.rtf", "Cannot read zero.rtf: not a regular file", ErrFileOpen},
      {"null.rtf", "Cannot read null.rtf: not a regular file", ErrFileOpen},
      {"folder.rtf", "Cannot read folder.rtf: not a regular file", ErrFileOpen},
      {"big.rtf", "Cannot read big.rtf: larger than 16 MiB", ErrFileOpen},
      {"bound.rtf", "at the bound", 0},
  };
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  for (const Case& c : cases) {
    (void)WErrorNumber(1);
    WEditFile(c.file, ReadOnlyViewer);
    EXPECT_EQ(WErrorNumber(1), c.error) << c.file;
    // The bound's own file ends in zero bytes, which stay in its text: only its start counts.
    EXPECT_EQ(rec->childText(win).substr(0, c.shown.size()), c.shown) << c.file;
    if (c.error != 0) {
      EXPECT_EQ(rec->childText(win), c.shown) << c.file;
    }
  }
}

// A pipe as help file: opened, nobody writing, it held F1 for good. The viewer runs in
// a child process that is ended after a minute should it wait.
TEST_F(KitHelpTest, APipeIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo("pipe.rtf", 0600), 0);
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  const int status = testutil::inChild(
      [&] {
        WEditFile("pipe.rtf", ReadOnlyViewer);
        const bool ok = WErrorNumber(1) == ErrFileOpen &&
                        rec->childText(win) == "Cannot read pipe.rtf: not a regular file";
        if (!ok) std::cerr << "shown: " << rec->childText(win) << '\n';
        std::cerr.flush();
        ::_exit(ok ? 0 : 1);
      },
      "child.log",
      [](pid_t pid) {
        for (int i = 0; i < 600; ++i) {
          siginfo_t info{};
          if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return;
          ::usleep(100000);
        }
        ::kill(pid, SIGKILL);
      });
  EXPECT_EQ(status, 0) << (status == 128 + SIGKILL ? "still waiting on the pipe after a minute\n" : "")
                       << testutil::slurp("child.log");
}

TEST_F(KitHelpTest, FileThatIsNotRtfShowsAsLines) {
  write("notes.txt", "line {one}\r\nline \\two\n");
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  WEditFile("notes.txt", ReadOnlyViewer);
  EXPECT_EQ(rec->childText(win), "line {one}\nline \\two");
}

TEST_F(KitHelpTest, ChildNeedsTheMainWindow) {
  setHost(std::make_unique<RecordingHost>());
  WStartUp(" ");
  int win = 7;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  EXPECT_EQ(win, -1);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoWindow);
}

// ---- the shipped help files ----------------------------------------------------------

std::string helpText(const char* name) {
  const std::string bytes = testutil::slurp(std::string(DRAL_RESOURCES) + "/" + name);
  EXPECT_TRUE(rtf::looksLikeRtf(bytes)) << name;
  return rtf::parse(bytes).plainText();
}

TEST(HelpFiles, MapHelpNamesEveryKeyOfTheMap) {
  const std::string text = helpText("dralhelp.rtf");
  const char* keys[] = {"F1", "F2", "F4", "F5", "F6", "F7", "F8", "F9", "F11", "Ctrl+F11", "F12",
                        "PgUp", "PgDn", "Home", "End", "R", "P", "L", "Q", "ESC",
                        "Left button", "Right button"};
  for (const char* k : keys) EXPECT_NE(text.find(k), std::string::npos) << k;
}

TEST(HelpFiles, PointHelpNamesEveryKeyOfThePointDisplay) {
  const std::string text = helpText("plothelp.rtf");
  const char* keys[] = {"F1", "F6", "F7", "F12", "PgUp", "PgDn", "Home", "Left arrow", "Right arrow", "Up arrow", "Down arrow",
                        "ESC", "T or t", "S or s", "R or r", "C", "c", "g", ". or >", ", or <", "n", "m",
                        "+", "-", "=", "Left button", "Right button", "test.pcx", "ac2grnd.txt"};
  for (const char* k : keys) EXPECT_NE(text.find(k), std::string::npos) << k;
}

// ---- sound ---------------------------------------------------------------------------

// A PCM WAV file: `seconds` of silence at 8000 Hz, 16-bit mono, with optional chunks
// before the data.
std::string wav(double seconds, const std::string& extraChunks = "", int64_t dataSizeField = -1) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
  };
  const uint32_t dataBytes = uint32_t(seconds * 16000);
  std::string fmt = "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
  std::string data = "data" + le(dataSizeField < 0 ? dataBytes : uint32_t(dataSizeField), 4) +
                     std::string(dataBytes, '\0');
  std::string body = "WAVE" + fmt + extraChunks + data;
  return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

TEST(WavLength, FromTheHeader) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<double> seconds;
  } cases[] = {
      {"plain", wav(0.5), 0.5},
      {"chunk before the data", wav(0.25, std::string("LIST") + '\4' + std::string(3, '\0') + "INFO"), 0.25},
      {"odd-sized chunk padded", wav(1.0, std::string("junk") + '\3' + std::string(3, '\0') + "abc" + '\0'), 1.0},
      {"data size past the end of the file", wav(0.5, "", 0xFFFFFFF0), 0.5},
      {"no fmt chunk", "RIFF" + std::string(4, '\0') + "WAVEdata" + std::string(4, '\0'), std::nullopt},
      {"not RIFF", "ID3 something", std::nullopt},
      {"cut inside the header", wav(0.5).substr(0, 30), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = sound::wavSeconds(c.bytes);
    ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.name;
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.seconds) << c.name;
    }
  }
}

// A WAV header with every format field given, and `present` bytes of samples after it
// whatever its data size says.
struct Fmt {
  uint32_t tag = 1, channels = 1, rate = 8000, byteRate = 16000, blockAlign = 2, bits = 16;
  std::string extension = "";  // after the 16 plain bytes (with its own size field)
};
std::string wavWith(const Fmt& f, uint32_t dataSize, uint32_t present, bool dataFirst = false) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
  };
  const std::string fields = le(f.tag, 2) + le(f.channels, 2) + le(f.rate, 4) + le(f.byteRate, 4) +
                             le(f.blockAlign, 2) + le(f.bits, 2) + f.extension;
  const std::string fmt = "fmt " + le(uint32_t(fields.size()), 4) + fields;
  const std::string data = "data" + le(dataSize, 4) + std::string(present, '\x11');
  const std::string body = "WAVE" + (dataFirst ? data + fmt : fmt + data);
  return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// The extensible format's 24 bytes after the plain ones: size 22, valid bits, channel
// mask, and the sub-format GUID whose first two bytes are the format tag.
std::string extensible(uint32_t subTag, uint32_t bits) {
  std::string e = std::string("\x16\x00", 2) + char(bits) + '\0' + std::string("\x04\x00\x00\x00", 4);
  e += char(subTag) + std::string("\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 15);
  return e;
}

// Only integer PCM whose fields agree is played; its length is the whole frames present
// over the rate, never what the byte rate field alone would make of the data.
TEST(WavLength, OnlyPcmWhoseFieldsAgreeAndTheLengthFromDataAndFormat) {
  const Fmt stereo8{.channels = 2, .rate = 11025, .byteRate = 22050, .blockAlign = 2, .bits = 8};
  const Fmt stereo24{.channels = 2, .rate = 48000, .byteRate = 288000, .blockAlign = 6, .bits = 24};
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<double> seconds;
  } cases[] = {
      // The lying header of a 2 KB file: byte rate 1 would make it 2,000 s.
      {"byte rate 1", wavWith({.byteRate = 1}, 2000, 2000), std::nullopt},
      {"byte rate twice the frames'", wavWith({.byteRate = 32000}, 2000, 2000), std::nullopt},
      {"block align not channels x bits / 8", wavWith({.byteRate = 32000, .blockAlign = 4}, 2000, 2000), std::nullopt},
      {"no channels", wavWith({.channels = 0, .byteRate = 0, .blockAlign = 0}, 2000, 2000), std::nullopt},
      {"nine channels", wavWith({.channels = 9, .byteRate = 144000, .blockAlign = 18}, 1800, 1800), std::nullopt},
      {"rate 0", wavWith({.rate = 0, .byteRate = 0}, 2000, 2000), std::nullopt},
      {"rate 1", wavWith({.rate = 1, .byteRate = 2}, 2000, 2000), std::nullopt},
      {"rate 999", wavWith({.rate = 999, .byteRate = 1998}, 2000, 2000), std::nullopt},
      {"rate 384001", wavWith({.rate = 384001, .byteRate = 768002}, 2000, 2000), std::nullopt},
      {"12 bits", wavWith({.byteRate = 12000, .blockAlign = 1, .bits = 12}, 2000, 2000), std::nullopt},
      {"0 bits", wavWith({.byteRate = 0, .blockAlign = 0, .bits = 0}, 2000, 2000), std::nullopt},
      {"floating point", wavWith({.tag = 3, .byteRate = 32000, .blockAlign = 4, .bits = 32}, 2000, 2000),
       std::nullopt},
      {"a-law", wavWith({.tag = 6, .byteRate = 8000, .blockAlign = 1, .bits = 8}, 2000, 2000), std::nullopt},
      {"extensible, floating point",
       wavWith({.tag = 0xFFFE, .byteRate = 32000, .blockAlign = 4, .bits = 32, .extension = extensible(3, 32)}, 2000,
               2000),
       std::nullopt},
      {"extensible, its extension cut",
       wavWith({.tag = 0xFFFE, .extension = extensible(1, 16).substr(0, 10)}, 2000, 2000), std::nullopt},
      {"data before the format", wavWith({}, 2000, 2000, true), std::nullopt},
      {"16-bit mono 8000", wavWith({}, 2000, 2000), 1000.0 / 8000},
      {"8-bit stereo 11025", wavWith(stereo8, 4410, 4410), 0.2},
      {"24-bit stereo 48000", wavWith(stereo24, 28800, 28800), 0.1},
      {"32-bit mono 1000", wavWith({.rate = 1000, .byteRate = 4000, .blockAlign = 4, .bits = 32}, 400, 400), 0.1},
      {"extensible PCM", wavWith({.tag = 0xFFFE, .extension = extensible(1, 16)}, 1600, 1600), 0.1},
      // Only whole frames count: a data size past the end of the file counts as far as
      // the file goes, and a frame cut by the end of the file does not count.
      {"data past the end, a frame cut", wavWith(stereo24, 0xFFFFFFF0, 6001), 1000.0 / 48000},
      {"odd data size", wavWith({}, 1601, 1601), 800.0 / 8000},
  };
  for (const Case& c : cases) {
    const auto got = sound::wavSeconds(c.bytes);
    ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.name;
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.seconds) << c.name;
    }
  }
}

// Where the samples lie and how they are laid out, for the player.
TEST(WavLength, FormatSaysWhereTheSamplesAre) {
  const std::string b = wavWith({.channels = 2, .rate = 22050, .byteRate = 88200, .blockAlign = 4}, 0xFFFFFFFF, 4003);
  const auto f = sound::wavFormat(b);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->channels, 2);
  EXPECT_EQ(f->rate, 22050);
  EXPECT_EQ(f->bits, 16);
  EXPECT_EQ(f->dataOffset, 44u);
  EXPECT_EQ(f->dataBytes, 4000u);
  EXPECT_EQ(f->frames(), 1000u);
}

TEST_F(KitHelpTest, SoundsAskedForWithTheirWaitFlag) {
  write("bubble.wav", wav(0.2));
  write("expshrt.wav", wav(0.1));
  write("fake.wav", "not a wav file at all");
  write("liar.wav", wavWith({.byteRate = 1}, 2000, 2000));
  WPlaySound("expshrt.wav", SoundWait);
  WPlaySound("bubble.wav", SoundNoWait);
  WPlaySound("splish.wav", SoundNoWait);  // missing: nothing plays
  WPlaySound("fake.wav", SoundWait);       // no WAV: nothing plays
  WPlaySound("liar.wav", SoundWait);       // its header cannot be trusted: nothing plays
  EXPECT_EQ(rec->log(), (std::vector<std::string>{R"(WPlaySound "expshrt.wav" 1)",
                                                  R"(WPlaySound "bubble.wav" 0)"}));
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

}  // namespace
