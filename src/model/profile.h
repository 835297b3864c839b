// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's profile and preferences as the settings page keeps them. Reading lays the stored
// fields over the defaults; a missing or unreadable value gives the defaults.

#include <string>
#include <string_view>
#include <vector>

#include "model/key_value_store.h"

namespace vw {

inline constexpr std::string_view kProfileKey = "voltwright-profile";
inline constexpr std::string_view kPreferencesKey = "voltwright-prefs";

struct Profile {
  std::string name = "Electro Engineer";
  std::string role = "Student";
  friend bool operator==(const Profile&, const Profile&) = default;
};

// "3D quality": chosen from measured frame times, or held at the full or the cheapest picture.
enum class RenderQuality { Automatic, High, Low };
std::string_view renderQualityName(RenderQuality quality);  // "automatic", "high", "low"

struct Preferences {
  bool confirmDelete = true;
  bool autoSaveLab = true;
  bool showGrid = true;
  bool snapToGrid = true;
  bool reducedMotion = false;
  // Folders whose PDF files the engineering library lists, besides its own.
  std::vector<std::string> libraryFolders;
  // Stored as "renderQuality"; values stored before it existed read as Automatic.
  RenderQuality renderQuality = RenderQuality::Automatic;
  friend bool operator==(const Preferences&, const Preferences&) = default;
};

Profile profileFromText(std::string_view jsonText);
std::string toJsonText(const Profile& profile);
Preferences preferencesFromText(std::string_view jsonText);
std::string toJsonText(const Preferences& preferences);

Profile loadProfile(KeyValueStore& store);
bool saveProfile(KeyValueStore& store, const Profile& profile);
Preferences loadPreferences(KeyValueStore& store);
bool savePreferences(KeyValueStore& store, const Preferences& preferences);

}  // namespace vw
