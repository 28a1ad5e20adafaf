// The zurav program as a user runs it: init writes the settings and creates
// the site, status reaches it through the shared library.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "settings/settings.h"

namespace {

struct Outcome {
  int status;
  std::string output;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("ZURAV_TEST_BINARY_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by ctest, which names the build folder";
    program_ = std::string(dir) + "/zurav";
    ASSERT_TRUE(std::filesystem::exists(program_)) << program_ << " is not built";
    std::string pattern = (std::filesystem::temp_directory_path() / "zurav-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    config_ = folder_ + "/conf/zurav.conf";
    database_ = folder_ + "/data/site.db";
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // Runs the program with a home, a settings file and a database of the test's own.
  // `input`, when given, is the program's standard input.
  Outcome run(const std::string& arguments, bool with_database = true,
              const std::string& input = std::string()) {
    // The control is the one beside the built library, whatever a test set.
    std::string command = "HOME='" + folder_ + "/home' XDG_CONFIG_HOME= XDG_DATA_HOME= " +
                          "ZURAV_CONTROL_LIBRARY= ZURAV_CONFIG='" + config_ + "' ";
    command += with_database ? "ZURAV_DATABASE='" + database_ + "' " : "ZURAV_DATABASE= ";
    command += "'" + program_ + "' " + arguments + " 2>&1";
    if (!input.empty()) command = "printf '%s\\n' '" + input + "' | " + command;
    Outcome r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }

  std::map<std::string, std::string> settings_values() {
    zurav::settings::Settings s;
    std::string error;
    EXPECT_TRUE(zurav::settings::load(config_, &s, &error)) << error;
    return s.values;
  }

  std::string program_;
  std::string folder_;
  std::string config_;
  std::string database_;
};

TEST_F(CliTest, InitWritesPrivateSettingsAndCreatesTheSite) {
  const Outcome init = run("init");
  ASSERT_EQ(init.status, 0) << init.output;
  struct stat st {};
  ASSERT_EQ(stat(config_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(std::filesystem::exists(database_));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/home")) << "nothing else is touched";

  const auto values = settings_values();
  const std::regex credential("[A-Za-z0-9]{7}");
  ASSERT_TRUE(values.count("login.name") && values.count("login.key"));
  EXPECT_TRUE(std::regex_match(values.at("login.name"), credential));
  EXPECT_TRUE(std::regex_match(values.at("login.key"), credential));
  EXPECT_NE(values.at("login.name"), values.at("login.key"));
  EXPECT_EQ(values.at("database"), database_);
  EXPECT_EQ(init.output.find(values.at("login.name")), std::string::npos) << "a credential shown";
  EXPECT_EQ(init.output.find(values.at("login.key")), std::string::npos) << "a credential shown";

  const Outcome status = run("status");
  EXPECT_EQ(status.status, 0) << status.output;
  std::smatch id;
  EXPECT_TRUE(std::regex_search(status.output, id, std::regex("connected to site (-?[0-9]+)\n$")))
      << status.output;
  EXPECT_NE(status.output.find("Created the active X control"), std::string::npos);
  EXPECT_EQ(status.output.find(values.at("login.key")), std::string::npos) << "a credential shown";
}

TEST_F(CliTest, InitKeepsAnExistingSettingsFileUnlessForced) {
  ASSERT_EQ(run("init").status, 0);
  const auto before = settings_values();
  const Outcome again = run("init");
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.output.find("--force"), std::string::npos) << again.output;
  EXPECT_EQ(settings_values(), before);

  // Forced onto a new database: new credentials, and the old file kept.
  database_ = folder_ + "/data/second.db";
  const Outcome forced = run("init --force");
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_NE(settings_values().at("login.key"), before.at("login.key"));
  EXPECT_TRUE(std::filesystem::exists(config_ + ".old"));
}

TEST_F(CliTest, TheDatabaseOptionIsWrittenWhenTheEnvironmentNamesNone) {
  const std::string chosen = folder_ + "/elsewhere/chosen.db";
  const Outcome init = run("init --database '" + chosen + "'", /*with_database=*/false);
  ASSERT_EQ(init.status, 0) << init.output;
  EXPECT_EQ(settings_values().at("database"), chosen);
  EXPECT_TRUE(std::filesystem::exists(chosen));
}

TEST_F(CliTest, StatusFailsAndSaysHowToFixAGroupReadableSettingsFile) {
  ASSERT_EQ(run("init").status, 0);
  ASSERT_EQ(chmod(config_.c_str(), 0644), 0);
  const Outcome status = run("status");
  EXPECT_EQ(status.status, 1) << status.output;
  EXPECT_NE(status.output.find("chmod 600"), std::string::npos) << status.output;
  EXPECT_EQ(status.output.find("connected to site"), std::string::npos);
}

TEST_F(CliTest, UnitsListsTheSeededUnitTypesOfTheSite) {
  ASSERT_EQ(run("init").status, 0);
  const Outcome units = run("units");
  EXPECT_EQ(units.status, 0) << units.output;
  EXPECT_TRUE(std::regex_search(units.output, std::regex("\\n1 +Length +25\\.4 +[^ ]+ +mm +in\\n")))
      << units.output;
  EXPECT_NE(units.output.find("Weight per area"), std::string::npos) << units.output;
  EXPECT_NE(units.output.find("Cost per area"), std::string::npos) << units.output;
}

TEST_F(CliTest, UnitsFailsWithoutASite) {
  const Outcome units = run("units");
  EXPECT_EQ(units.status, 1) << units.output;
}

TEST_F(CliTest, SchemaListsTheTablesOfTheSiteWithTheirColumnsAndTypes) {
  ASSERT_EQ(run("init").status, 0);
  const Outcome schema = run("schema");
  EXPECT_EQ(schema.status, 0) << schema.output;
  EXPECT_TRUE(std::regex_search(schema.output, std::regex("^schema version [1-9][0-9]* \\(sqlite, ")))
      << schema.output;
  EXPECT_TRUE(std::regex_search(
      schema.output, std::regex("\\nzv_board\\n  id +INTEGER\\n  code +TEXT\\n(  .*\\n)*  "
                                "out_clr_diffuse +INTEGER\\n(  .*\\n)*  cost_per_area +REAL\\n")))
      << schema.output;
  EXPECT_TRUE(std::regex_search(schema.output, std::regex("\\nzv_company_type\\n  code +TEXT\\n")))
      << schema.output;
}

TEST_F(CliTest, SchemaFailsWithoutASiteAndCreatesNone) {
  const Outcome schema = run("schema");
  EXPECT_EQ(schema.status, 1) << schema.output;
  EXPECT_NE(schema.output.find("zurav schema: "), std::string::npos) << schema.output;
  EXPECT_FALSE(std::filesystem::exists(database_));
}

TEST_F(CliTest, SchemaOfAClassPrintsTheTableOfItsFirstMigration) {
  const Outcome board = run("schema --class IBoard", false);
  EXPECT_EQ(board.status, 0) << board.output;
  EXPECT_NE(board.output.find("\"zv_board\",\n    {int_key(\"id\"),\n     text(\"code\"),"),
            std::string::npos)
      << board.output;
  EXPECT_NE(board.output.find("-- sqlite\nCREATE TABLE zv_board (id INTEGER NOT NULL"),
            std::string::npos)
      << board.output;
  EXPECT_NE(board.output.find("-- postgresql\nCREATE TABLE zv_board (id integer NOT NULL"),
            std::string::npos)
      << board.output;
  const Outcome unknown = run("schema --class INothing", false);
  EXPECT_EQ(unknown.status, 1) << unknown.output;
  EXPECT_NE(unknown.output.find("no class of the control named INothing"), std::string::npos)
      << unknown.output;
}

TEST_F(CliTest, EveryCommandHasHelp) {
  for (const char* args :
       {"--help", "init --help", "status --help", "units --help", "schema --help"}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_NE(r.output.find("usage: zurav"), std::string::npos) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(config_)) << "help changes nothing";
  EXPECT_EQ(run("frobnicate").status, 2);
}

}  // namespace

TEST_F(CliTest, InitRefusesAPasswordOnTheCommandLineAndTakesTheLocationFromStandardInput) {
  const Outcome refused =
      run("init --database 'postgresql://u:Pw9secret@127.0.0.1:1/db'", false);
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_EQ(refused.output.find("Pw9secret"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("--database -"), std::string::npos) << refused.output;
  EXPECT_FALSE(std::filesystem::exists(config_)) << "settings written for a refused location";

  const std::string piped = folder_ + "/piped/site.db";
  const Outcome init = run("init --database -", false, piped);
  ASSERT_EQ(init.status, 0) << init.output;
  EXPECT_EQ(settings_values()["database"], piped);
  struct stat st {};
  ASSERT_EQ(stat(piped.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CliTest, StatusNeverShowsAPieceOfAPassword) {
  ASSERT_EQ(run("init").status, 0);
  database_ = "postgresql://zurav:Xq7@Zk9@127.0.0.1:1/db";
  const Outcome status = run("status");
  EXPECT_EQ(status.status, 1) << status.output;
  EXPECT_EQ(status.output.find("Xq7"), std::string::npos) << status.output;
  EXPECT_EQ(status.output.find("Zk9"), std::string::npos) << status.output;
  EXPECT_NE(status.output.find("***"), std::string::npos) << status.output;
}
