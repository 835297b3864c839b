// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/profile.h"

#include <array>
#include <utility>

#include "model/project_file.h"

namespace vw {
namespace {

// Settings values are a few fields; anything larger is not ours.
constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;

using TextField = std::pair<const char*, std::string Profile::*>;
// Name and member-pointer pairs let one loop read and write every text field of Profile.
constexpr std::array<TextField, 2> kProfileFields = {
    {{"name", &Profile::name}, {"role", &Profile::role}}};

using FlagField = std::pair<const char*, bool Preferences::*>;
// The same for the flags of Preferences; libraryFolders and renderQuality are not in the table and
// are handled by name in preferencesFromText and toJsonText.
constexpr std::array<FlagField, 5> kPreferenceFields = {{
    {"confirmDelete", &Preferences::confirmDelete},
    {"autoSaveLab", &Preferences::autoSaveLab},
    {"showGrid", &Preferences::showGrid},
    {"snapToGrid", &Preferences::snapToGrid},
    {"reducedMotion", &Preferences::reducedMotion},
}};

// Fields of the wrong type keep their defaults, like missing ones.
template <typename Record, typename Value, std::size_t N>
Record layOverDefaults(std::string_view jsonText,
                       const std::array<std::pair<const char*, Value Record::*>, N>& fields) {
  // Starts from the defaults, so an empty, oversized, non-JSON or non-object text gives the
  // default record.
  Record record;
  auto json = parseUntrustedJson(jsonText, kMaxSettingsBytes);
  if (!json || !json->is_object()) return record;
  for (const auto& [name, member] : fields) {
    auto it = json->find(name);
    if (it == json->end()) continue;
    // The choice is made at compile time: flags take only JSON booleans and text fields only JSON
    // strings, so "yes" for a flag or 5 for a name is ignored.
    if constexpr (std::is_same_v<Value, bool>) {
      if (it->is_boolean()) record.*member = it->template get<bool>();
    } else {
      if (it->is_string()) record.*member = it->template get<std::string>();
    }
  }
  return record;
}

template <typename Record, typename Value, std::size_t N>
Json fieldsJson(const Record& record,
                const std::array<std::pair<const char*, Value Record::*>, N>& fields) {
  // Every listed field is written, defaults included, so a saved record reads back equal.
  Json json = Json::object();
  for (const auto& [name, member] : fields) json[name] = record.*member;
  return json;
}

std::string dumpJson(const Json& json) {
  // Compact output; the replace handler substitutes invalid UTF-8 in texts rather than letting
  // dump throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Profile profileFromText(std::string_view jsonText) {
  return layOverDefaults<Profile>(jsonText, kProfileFields);
}
std::string toJsonText(const Profile& profile) {
  return dumpJson(fieldsJson(profile, kProfileFields));
}

// Every enumerator appears once, so the name lookup below can match each stored name.
constexpr std::array<RenderQuality, 3> kRenderQualities = {
    RenderQuality::Automatic, RenderQuality::High, RenderQuality::Low};

std::string_view renderQualityName(RenderQuality quality) {
  // Automatic, and any value outside the enumeration, leaves the switch and gets "automatic".
  switch (quality) {
    case RenderQuality::High:
      return "high";
    case RenderQuality::Low:
      return "low";
    case RenderQuality::Automatic:
      break;
  }
  return "automatic";
}

Preferences preferencesFromText(std::string_view jsonText) {
  Preferences preferences = layOverDefaults<Preferences>(jsonText, kPreferenceFields);
  // The text is parsed a second time here for the two members the field table does not cover.
  auto json = parseUntrustedJson(jsonText, kMaxSettingsBytes);
  if (!json || !json->is_object()) return preferences;
  // Only the texts of a list of texts count; anything else keeps the default (none).
  if (auto it = json->find("libraryFolders"); it != json->end() && it->is_array())
    for (const Json& folder : *it)
      if (folder.is_string() && !folder.get_ref<const std::string&>().empty())
        preferences.libraryFolders.push_back(folder.get<std::string>());
  // A "3D quality" of no known name, or none (stored before the choice existed): Automatic.
  if (auto it = json->find("renderQuality"); it != json->end() && it->is_string())
    for (RenderQuality q : kRenderQualities)
      if (renderQualityName(q) == it->get_ref<const std::string&>()) preferences.renderQuality = q;
  return preferences;
}
std::string toJsonText(const Preferences& preferences) {
  Json json = fieldsJson(preferences, kPreferenceFields);
  // The folders go out as a JSON array of strings and the quality by its name, the forms
  // preferencesFromText reads back.
  json["libraryFolders"] = preferences.libraryFolders;
  json["renderQuality"] = std::string(renderQualityName(preferences.renderQuality));
  return dumpJson(json);
}

Profile loadProfile(KeyValueStore& store) {
  // A missing key reads as an empty text, which does not parse, so the defaults are returned.
  return profileFromText(store.get(kProfileKey).value_or(""));
}
bool saveProfile(KeyValueStore& store, const Profile& profile) {
  // Returns the store's answer about whether it kept the value.
  return store.set(kProfileKey, toJsonText(profile));
}
Preferences loadPreferences(KeyValueStore& store) {
  return preferencesFromText(store.get(kPreferencesKey).value_or(""));
}
bool savePreferences(KeyValueStore& store, const Preferences& preferences) {
  return store.set(kPreferencesKey, toJsonText(preferences));
}

}  // namespace vw
