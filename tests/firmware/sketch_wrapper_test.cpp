// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/sketch_wrapper.h"

#include <gtest/gtest.h>

namespace vw::firmware {
namespace {

// One parameter row: a sketch's text and the (line, column) of each include that refusedIncludes
// must report, in report order; an empty list means every include in that sketch passes.
struct IncludeCase {
  const char* name;
  const char* sketch;
  std::vector<std::pair<int, int>> refusedAt;  // line, column
};

// Each IncludeCase becomes its own test, named after its name field by the lambda at the end of
// the instantiation.
class RefusedIncludes : public ::testing::TestWithParam<IncludeCase> {};

// Every message must be an error, and the positions are compared as a whole list, so an extra,
// missing or reordered report fails the row.
TEST_P(RefusedIncludes, OnlyCoreLibrariesAndSketch) {
  std::vector<std::pair<int, int>> at;
  for (const auto& m : refusedIncludes(GetParam().sketch)) {
    EXPECT_EQ(m.severity, "error");
    at.emplace_back(m.line, m.column);
  }
  EXPECT_EQ(at, GetParam().refusedAt);
}

// Columns count from 1 and point at the path's opening delimiter. For example, "# include   "
// takes 12 characters, so the quote is at 13, and "%:include " puts it at 11. A path coming from a
// macro is reported at the macro name, and a spliced line at the physical line where the quote
// stands. Dots inside a file name, like "a..b.h", and text inside comments or strings are never
// refused. Library, local and subdirectory includes all pass.
INSTANTIATE_TEST_SUITE_P(
    Sketches, RefusedIncludes,
    ::testing::Values(
        IncludeCase{"library", "#include <Servo.h>\n#include \"pitches.h\"\n#include <avr/io.h>\n", {}},
        IncludeCase{"parent", "void f();\n  #include \"../x.h\"\n", {{2, 12}}},
        IncludeCase{"parentInside", "#include <avr/../../../etc/passwd>\n", {{1, 10}}},
        IncludeCase{"absolute", "#include </etc/passwd>\n#include \"/tmp/x.h\"\n", {{1, 10}, {2, 10}}},
        IncludeCase{"dotsInName", "#include \"a..b.h\"\n", {}},
        IncludeCase{"spaced", "# include   \"..\\\\x.h\"\n", {{1, 13}}},
        IncludeCase{"includeNext", "#include_next </x.h>\n#import \"../y.h\"\n", {{1, 15}, {2, 9}}},
        IncludeCase{"macro", "#define P \"/etc/passwd\"\n#include P\n", {{2, 10}}},
        IncludeCase{"spliced", "#inc\\\nlude \"/etc/pas\\\nswd\"\n", {{2, 6}}},
        IncludeCase{"digraph", "%:include \"/x.h\"\n", {{1, 11}}},
        IncludeCase{"commentBefore", "/* a\n b */ #include \"../x.h\"\n", {{2, 16}}},
        IncludeCase{"inComment", "/*\n#include \"../x.h\"\n*/\n// #include </x.h>\n", {}},
        IncludeCase{"inString", "const char* s = \"#include </x.h>\";\n", {}}),
    [](const auto& param) { return std::string(param.param.name); });

// Captured from arduino-ctags -u --language-force=c++ -f - --c++-kinds=svpf --fields=KSTtzns
// --line-directives on a sketch with every kind of definition.
constexpr const char* kTags =
    "x\ts.ino\t/^int x = 3;$/;\"\tkind:variable\tline:2\n"
    "setup\ts.ino\t/^void setup() { foo(2); }$/;\"\tkind:function\tline:3\tsignature:()\treturntype:void\n"
    "bar\ts.ino\t/^static int bar(int a, char *b) { return a; }$/;\"\tkind:function\tline:4\t"
    "signature:(int a, char *b)\treturntype:int\n"
    "twice\ts.ino\t/^template <typename T> T twice(T v) { return v + v; }$/;\"\tkind:function\t"
    "line:5\tsignature:(T v)\treturntype:template T\n"
    "P\ts.ino\t/^struct P { int q; void m() {} };$/;\"\tkind:struct\tline:6\n"
    "m\ts.ino\t/^struct P { int q; void m() {} };$/;\"\tkind:function\tline:6\tstruct:P\t"
    "signature:()\treturntype:void\n"
    "loop\ts.ino\t/^void loop()$/;\"\tkind:function\tline:7\tsignature:()\treturntype:void\n"
    "foo\ts.ino\t/^foo(int v = 2, char c = ',', int m = 1 << 3) { return v; }$/;\"\t"
    "kind:function\tline:11\tsignature:(int v = 2, char c = ',', int m = 1 << 3)\t"
    "returntype:unsigned long\n"
    "proto\ts.ino\t/^int proto(int);$/;\"\tkind:prototype\tline:12\tsignature:(int)\treturntype:int\n"
    "proto\ts.ino\t/^int proto(int z) { return z; }$/;\"\tkind:function\tline:13\t"
    "signature:(int z)\treturntype:int\n"
    "split\ts.ino\t/^T split(T v) {$/;\"\tkind:function\tline:15\tsignature:(T v)\t"
    "returntype:template T\n";

// Only free-function definitions with no earlier prototype survive. Variables, the struct, its
// member m and proto are dropped, because proto is declared before its definition. The template
// line kept is twice, whose pattern line holds its template header; split's pattern line does not.
// Default arguments are stripped, and foo's return type comes from the returntype field. Each
// prototype keeps the line of its definition.
TEST(Prototypes, FreeFunctionsNotYetDeclared) {
  EXPECT_EQ(prototypesFromTags(kTags),
            (std::vector<Prototype>{{3, "void setup();"},
                                    {4, "static int bar(int a, char *b);"},
                                    {5, "template <typename T> T twice(T v);"},
                                    {7, "void loop();"},
                                    {11, "unsigned long foo(int v, char c, int m);"}}));
}

TEST(WrapSketch, PrototypesAboveTheFirstDefinitionWithLineDirectives) {
  const std::string sketch =
      "#include <Servo.h>\nint x = 3;\n\nunsigned long\nlater(int v) { return v; }\nvoid setup() {}";
  const std::string wrapped = wrapSketch(sketch, {{5, "unsigned long later(int v);"},
                                                  {6, "void setup();"}}, "/b/sketch.ino");
  EXPECT_EQ(wrapped,
            "#include <Arduino.h>\n#line 1 \"/b/sketch.ino\"\n#include <Servo.h>\nint x = 3;\n\n"
            "#line 5 \"/b/sketch.ino\"\nunsigned long later(int v);\n"
            "#line 6 \"/b/sketch.ino\"\nvoid setup();\n"
            "#line 4 \"/b/sketch.ino\"\nunsigned long\nlater(int v) { return v; }\nvoid setup() {}\n");
}

TEST(WrapSketch, WithoutPrototypesTheSketchFollowsArduinoH) {
  EXPECT_EQ(wrapSketch("int a;", {}, "/a \"b\"\\c.ino"),
            "#include <Arduino.h>\n#line 1 \"/a \\\"b\\\"\\\\c.ino\"\nint a;\n");
}

}  // namespace
}  // namespace vw::firmware
