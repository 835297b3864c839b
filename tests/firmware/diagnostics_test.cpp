// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/diagnostics.h"

#include <gtest/gtest.h>

namespace vw::firmware {
namespace {

// This is the sketch path as the compiler prints it. parseDiagnostics is given it to tell sketch
// lines from other files.
constexpr const char* kSketch = "/cache/tmp-1/sketch.ino";

// Each message on a sketch line keeps its line, column and severity, and "fatal error" is reported
// as "error". The "In function" header, the echoed source line, the caret line and "compilation
// terminated." produce no message.
TEST(Diagnostics, CompilerMessagesOnTheSketchLines) {
  const std::string output =
      "/cache/tmp-1/sketch.ino: In function 'void setup()':\n"
      "/cache/tmp-1/sketch.ino:3:3: error: expected ',' or ';' before 'x'\n"
      "   x();\n"
      "   ^\n"
      "/cache/tmp-1/sketch.ino:7:10: fatal error: Servo.h: No such file or directory\n"
      "/cache/tmp-1/sketch.ino:9:7: warning: unused variable 'a' [-Wunused-variable]\n"
      "/cache/tmp-1/sketch.ino:9:7: note: declared here\n"
      "compilation terminated.\n";
  EXPECT_EQ(parseDiagnostics(output, kSketch),
            (std::vector<BuildMessage>{
                {3, 3, "error", "expected ',' or ';' before 'x'"},
                {7, 10, "error", "Servo.h: No such file or directory"},
                {9, 7, "warning", "unused variable 'a' [-Wunused-variable]"},
                {9, 7, "note", "declared here"}}));
}

TEST(Diagnostics, HeaderMessagesLandOnTheIncludingLine) {
  const std::string output =
      "In file included from /usr/share/x/Foo.h:3:0,\n"
      "                 from /cache/tmp-1/sketch.ino:4:\n"
      "/usr/share/x/Bar.h:12:5: error: 'thing' does not name a type\n"
      "/usr/share/x/Bar.h:2:1: note: in a header\n"
      "/usr/share/core/main.cpp:43: undefined reference to `setup'\n"
      "collect2: error: ld returned 1 exit status\n";
  EXPECT_EQ(parseDiagnostics(output, kSketch),
            (std::vector<BuildMessage>{{4, 0, "error", "Bar.h:12: 'thing' does not name a type"},
                                       {4, 0, "error", "main.cpp:43: undefined reference to `setup'"}}));
}

TEST(Diagnostics, LinkerMessagesNameTheSketchLineOnce) {
  const std::string output =
      "/tmp/ccX.ltrans0.ltrans.o: In function `loop':\n"
      "/cache/tmp-1/sketch.ino:5: undefined reference to `later()'\n"
      "/cache/tmp-1/sketch.ino:5: undefined reference to `later()'\n"
      "/tmp/ccX.ltrans0.ltrans.o: In function `main':\n"
      "<artificial>:(.text.startup+0x86): undefined reference to `helper()'\n";
  EXPECT_EQ(parseDiagnostics(output, kSketch),
            (std::vector<BuildMessage>{{5, 0, "error", "undefined reference to `later()'"},
                                       {0, 0, "error", "undefined reference to `helper()'"}}));
}

}  // namespace
}  // namespace vw::firmware
