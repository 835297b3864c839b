// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/profile.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

// Stored JSON is read field by field over the defaults. Empty or invalid text gives the default
// profile, a field of the wrong type such as a numeric name keeps its default, and unknown fields
// are ignored. Preferences work the same way, so a text snapToGrid stays at its default and a
// non-object gives all defaults.
TEST(ProfileTest, StoredFieldsLieOverTheDefaults) {
  EXPECT_EQ(profileFromText(""), Profile{});
  EXPECT_EQ(profileFromText("oops"), Profile{});
  EXPECT_EQ(profileFromText(R"({"name":"Ada"})"), (Profile{"Ada", "Student"}));
  EXPECT_EQ(profileFromText(R"({"name":5,"role":"Engineer","x":1})"),
            (Profile{"Electro Engineer", "Engineer"}));

  Preferences expected;
  expected.reducedMotion = true;
  expected.showGrid = false;
  EXPECT_EQ(preferencesFromText(R"({"reducedMotion":true,"showGrid":false,"snapToGrid":"no"})"),
            expected);
  EXPECT_EQ(preferencesFromText("[]"), Preferences{});
}

// An empty store loads the defaults. Saving reports success and writes compact JSON under fixed
// keys, with every preference field in a set order and render quality as a lower-case name.
TEST(ProfileTest, SavedValuesReadBack) {
  MemoryKeyValueStore store;
  EXPECT_EQ(loadProfile(store), Profile{});
  EXPECT_EQ(loadPreferences(store), Preferences{});

  Profile profile{"Grace", "Instructor"};
  Preferences preferences;
  preferences.confirmDelete = false;
  preferences.renderQuality = RenderQuality::High;
  ASSERT_TRUE(saveProfile(store, profile));
  ASSERT_TRUE(savePreferences(store, preferences));
  EXPECT_EQ(loadProfile(store), profile);
  EXPECT_EQ(loadPreferences(store), preferences);
  EXPECT_EQ(store.get("voltwright-profile"), R"({"name":"Grace","role":"Instructor"})");
  EXPECT_EQ(store.get("voltwright-prefs"),
            R"({"confirmDelete":false,"autoSaveLab":true,"showGrid":true,"snapToGrid":true,)"
            R"("reducedMotion":false,"libraryFolders":[],"renderQuality":"high"})");
}

// Folders are kept only from a list of strings. Entries that are not strings and empty strings are
// dropped, and a plain string gives no folders.
TEST(ProfileTest, LibraryFoldersAreAnAddedFieldOfThePreferences) {
  // Preferences stored before the field existed read as before, with no folders.
  const Preferences old = preferencesFromText(
      R"({"confirmDelete":false,"autoSaveLab":true,"showGrid":true,"snapToGrid":true,)"
      R"("reducedMotion":false})");
  EXPECT_FALSE(old.confirmDelete);
  EXPECT_TRUE(old.libraryFolders.empty());
  // Only non-empty texts count; a list of another kind keeps none.
  EXPECT_EQ(preferencesFromText(R"({"libraryFolders":["/home/a/Notes",3,"",null,"/srv/b"]})")
                .libraryFolders,
            (std::vector<std::string>{"/home/a/Notes", "/srv/b"}));
  EXPECT_TRUE(preferencesFromText(R"({"libraryFolders":"/home/a"})").libraryFolders.empty());

  MemoryKeyValueStore store;
  Preferences preferences;
  preferences.libraryFolders = {"/home/a/Lecture notes", "/media/usb/Datasheets"};
  ASSERT_TRUE(savePreferences(store, preferences));
  EXPECT_EQ(loadPreferences(store), preferences);
}

// Only the exact lower-case names are recognised. Any other case, a number or a missing field
// reads as Automatic.
TEST(ProfileTest, ThreeDQualityReadsItsNamesAndOlderPreferencesAsAutomatic) {
  const std::pair<const char*, RenderQuality> cases[] = {
      {R"({"confirmDelete":false})", RenderQuality::Automatic},  // stored before the choice
      {R"({"renderQuality":"low"})", RenderQuality::Low},
      {R"({"renderQuality":"high"})", RenderQuality::High},
      {R"({"renderQuality":"automatic"})", RenderQuality::Automatic},
      {R"({"renderQuality":"HIGH"})", RenderQuality::Automatic},
      {R"({"renderQuality":2})", RenderQuality::Automatic},
  };
  for (const auto& [text, quality] : cases)
    EXPECT_EQ(preferencesFromText(text).renderQuality, quality) << text;
}

}  // namespace
}  // namespace vw
