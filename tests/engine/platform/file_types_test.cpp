// Type names and the plain-text test by the whole file name.
#include "platform/file_types.h"

#include <gtest/gtest.h>

#include <string>

namespace tenvik::platform {
namespace {

struct NameCase {
  const char* name;
  bool named;  // the name says what the file is
  bool text;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class TypesByName : public ::testing::TestWithParam<NameCase> {};

TEST_P(TypesByName, ComeFromTheWholeName) {
  const FileType& type = TypeOfFileName(GetParam().name);
  EXPECT_EQ(type.named, GetParam().named);
  EXPECT_EQ(type.is_text, GetParam().text);
  if (GetParam().named) {
    EXPECT_FALSE(type.name.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypesByName,
    ::testing::Values(
        // Full-name globs of the MIME database.
        NameCase{"Makefile", true, true}, NameCase{"makefile", true, true},
        NameCase{"GNUmakefile", true, true}, NameCase{"Makefile.am", true, true},
        NameCase{"README", true, true}, NameCase{"README.md", true, true},
        NameCase{"ChangeLog", true, true}, NameCase{"COPYING", true, true},
        NameCase{"AUTHORS", true, true}, NameCase{"CMakeLists.txt", true, true},
        NameCase{"backup.tar.gz", true, false}, NameCase{"notes.txt~", true, false},
        // By extension.
        NameCase{"notes.txt", true, true}, NameCase{"page.HTML", true, true},
        NameCase{"run.sh", true, true}, NameCase{"picture.png", true, false},
        // The system's own list files and the usual configuration files.
        NameCase{"files.sfl", true, true}, NameCase{"pairs.rsl", true, true},
        NameCase{"run.rep", true, true}, NameCase{"files.sfl.rlt", true, true},
        NameCase{"setup.ini", true, true}, NameCase{"app.conf", true, true},
        NameCase{"tool.CFG", true, true}, NameCase{"build.properties", true, true},
        // Names that say nothing: the content decides when a file is added.
        NameCase{"LICENSE", false, false}, NameCase{"configure", false, false},
        NameCase{"a.out", false, false},
        // A path that ends in "/" has an empty name.
        NameCase{"", false, false}));

TEST(TypesByName, NamesOfOneKindShareOneAnswer) {
  EXPECT_EQ(&TypeOfFileName("a.txt"), &TypeOfFileName("b.txt"));
  EXPECT_EQ(&TypeOfFileName("README"), &TypeOfFileName("README"));
  EXPECT_NE(&TypeOfFileName("README"), &TypeOfFileName("README.png"));
}

}  // namespace
}  // namespace tenvik::platform
