// The settings file, the options over it and the environment's fallbacks.

#include "host/host_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/host_error.h"
#include "temp_directory.h"

namespace {

// Tests how settings are put together from a config file, command-line overrides and environment
// variables, and how a language is chosen from the locale. The fixture replaces the process
// environment with a map and points XDG_CONFIG_HOME at a temporary folder, so the developer's own
// configuration has no influence. A test fills the map or writes the config first and then calls
// Load, which reads both.
class THostSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    variables["XDG_CONFIG_HOME"] = folder.Path().string();
    std::filesystem::create_directory(folder.Path() / "veltrane-host");
  }

  void WriteConfig(std::string_view text) {
    WriteWholeFile(folder.Path() / "veltrane-host" / "config", text);
  }

  THostSettings Load(const TSettingOverrides& overrides = {}) {
    return LoadSettings(overrides, Environment());
  }

  TEnvironment Environment() {
    // The lambda holds this and returns pointers into the map's strings, so it must not outlive
    // the fixture, and a variable must not be changed while such a pointer is in use. A name that
    // is not in the map gives null, as getenv does.
    return [this](const char* name) -> const char* {
      const auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    };
  }

  TTempDirectory folder;
  std::map<std::string, std::string> variables;
};

TEST_F(THostSettingsTest, TheFileGivesEveryKeyAndOptionsWinOverIt) {
  // The odd spacing is deliberate: blanks around key and value go, those inside "Anna de Vries"
  // stay, and the double space in the submit command makes no empty word, so it splits into three.
  WriteConfig(
      "# mine\n"
      "own = me@example.org\n"
      "  name =  Anna de Vries  \n"
      "\n"
      "language = D\n"
      "submit = msmtp  -C /home/anna/.msmtprc\n"
      "sent = /home/anna/Mail/Sent\n");
  const THostSettings fromFile = Load();
  EXPECT_EQ(fromFile.own, "me@example.org");
  EXPECT_EQ(fromFile.name, "Anna de Vries");
  EXPECT_EQ(fromFile.language, "D");
  EXPECT_EQ(fromFile.submit, (std::vector<std::string>{"msmtp", "-C", "/home/anna/.msmtprc"}));
  EXPECT_EQ(fromFile.sent, "/home/anna/Mail/Sent");
  // A key that the file leaves out stays empty and raises no error.
  EXPECT_EQ(fromFile.drafts, "");

  // The same file is still in place, so these values can only come from the overrides.
  const THostSettings overridden = Load({{"own", "other@example.org"}, {"language", "F"}});
  EXPECT_EQ(overridden.own, "other@example.org");
  EXPECT_EQ(overridden.language, "F");
}

TEST_F(THostSettingsTest, WithoutAFileTheDefaultsAndTheEnvironmentHold) {
  // The config folder exists but holds no file, so the address comes from EMAIL and "nl_BE.UTF-8"
  // gives N.
  variables["EMAIL"] = "env@example.org";
  variables["LANG"] = "nl_BE.UTF-8";
  const THostSettings settings = Load();
  EXPECT_EQ(settings.own, "env@example.org");
  EXPECT_EQ(settings.language, "N");
  EXPECT_EQ(settings.submit, (std::vector<std::string>{"/usr/sbin/sendmail"}));
}

TEST_F(THostSettingsTest, BadLinesAreUsageErrorsNamingTheFileAndLine) {
  // The first case has a good line before the bad one, so the expected "config:2" also pins that
  // lines are counted from 1.
  const struct {
    const char* text;
    const char* named;
  } cases[] = {
      {"own = a@b\nreply_to = x\n", "config:2: unknown key \"reply_to\""},
      {"own a@b\n", "config:1: not a \"key = value\" line"},
      {"language = X\n", "language \"X\" is none of N, F, E or D"},
      {"submit =   \n", "\"submit\" names no command"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    WriteConfig(testCase.text);
    try {
      Load();
      ADD_FAILURE() << "no usage error";
    } catch (const EHostUsage& usage) {
      EXPECT_NE(std::string(usage.what()).find(testCase.named), std::string::npos) << usage.what();
    }
  }
}

TEST_F(THostSettingsTest, AMissingOwnAddressNamesTheFileAndTheKey) {
  // With neither a file nor EMAIL, loading still succeeds; only RequireOwnAddress, called outside
  // Load, turns the empty address into an error.
  const THostSettings settings = Load();
  try {
    RequireOwnAddress(settings);
    FAIL() << "no usage error";
  } catch (const EHostUsage& usage) {
    const std::string text = usage.what();
    EXPECT_NE(text.find(settings.configPath), std::string::npos) << text;
    EXPECT_NE(text.find("own = "), std::string::npos) << text;
  }
}

TEST(TLanguageFromLocaleTest, TheFirstVariableSetChoosesByItsPrefix) {
  // The variables rank LC_ALL, LC_MESSAGES, LANG. Null and empty both count as unset, so {"",
  // "fr_FR", "nl_NL"} gives F. The first one set decides even when it names no known language:
  // "POSIX" before "de_DE" gives E, not D.
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    const char* code;
  } cases[] = {
      {nullptr, nullptr, "nl_BE.UTF-8", "N"},
      {nullptr, nullptr, "fr_CA", "F"},
      {nullptr, nullptr, "de_AT@euro", "D"},
      {nullptr, nullptr, "C", "E"},
      {nullptr, nullptr, nullptr, "E"},
      {"de_DE.UTF-8", "fr_FR", "nl_NL", "D"},
      {"", "fr_FR", "nl_NL", "F"},
      {nullptr, "POSIX", "de_DE", "E"},
  };
  for (const auto& testCase : cases) {
    const TEnvironment environment = [&testCase](const char* name) -> const char* {
      const std::string variable(name);
      if (variable == "LC_ALL") {
        return testCase.all;
      }
      return variable == "LC_MESSAGES" ? testCase.messages
             : variable == "LANG"      ? testCase.lang
                                       : nullptr;
    };
    EXPECT_EQ(LanguageFromLocale(environment), testCase.code)
        << (testCase.lang ? testCase.lang : "-");
  }
}

}  // namespace
