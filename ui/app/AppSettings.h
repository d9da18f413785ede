#pragma once
// Where the per-user settings live: company "NXL", application "Corvane",
// with the sections "Settings" and "Recent File List". Every window reads and
// writes them through a default-constructed QSettings once the identity is
// set.

class QSettings;

inline constexpr char kCompanyKey[] = "NXL";
inline constexpr char kAppTitle[] = "Corvane";
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kRecentFileSection[] = "Recent File List";

// Sets the organisation and application names so that QSettings() opens the
// program's own settings. Call once, after the application object exists.
void ApplyAppIdentity();

// The value of "Settings" / key, or fallback when missing or not a number.
int ReadSettingsInt(QSettings& settings, const char* key, int fallback);
void WriteSettingsInt(QSettings& settings, const char* key, int value);
// True when "Settings" / key is stored.
bool HasSetting(QSettings& settings, const char* key);
