// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/profile.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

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

TEST(ProfileTest, SavedValuesReadBack) {
  MemoryKeyValueStore store;
  EXPECT_EQ(loadProfile(store), Profile{});
  EXPECT_EQ(loadPreferences(store), Preferences{});

  Profile profile{"Grace", "Instructor"};
  Preferences preferences;
  preferences.confirmDelete = false;
  ASSERT_TRUE(saveProfile(store, profile));
  ASSERT_TRUE(savePreferences(store, preferences));
  EXPECT_EQ(loadProfile(store), profile);
  EXPECT_EQ(loadPreferences(store), preferences);
  EXPECT_EQ(store.get("voltwright-profile"), R"({"name":"Grace","role":"Instructor"})");
  EXPECT_EQ(store.get("voltwright-prefs"),
            R"({"confirmDelete":false,"autoSaveLab":true,"showGrid":true,"snapToGrid":true,)"
            R"("reducedMotion":false})");
}

}  // namespace
}  // namespace vw
