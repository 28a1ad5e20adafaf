// Which store a location names, the form it is opened in, and the one
// redaction every message and printout uses.
#include "settings/location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zurav::settings {
namespace {

TEST(Location, PostgresqlByASchemeInAnyCaseOrByKeyValueForm) {
  for (const char* postgresql :
       {"postgresql://host/db", "postgres://host/db", " postgresql://u:SECRET@host/db",
        "\tPOSTGRESQL://u:pw@host/db\n", "Postgres://host/db", "host=db password=pw",
        "dbname = zurav user=ann", "  host=/run/postgresql"}) {
    EXPECT_TRUE(is_postgresql_location(postgresql)) << postgresql;
  }
  for (const char* file : {"/var/lib/zurav/site.db", "sqlite:/x.db", "postgresql:/x", "site.db",
                           "", "postgres", "./a=b.db", "/tmp/host=x", "=x"}) {
    EXPECT_FALSE(is_postgresql_location(file)) << file;
  }
}

TEST(Location, NormalizingTrimsAndLowersTheScheme) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" POSTGRESQL://u:pw@Host/DB ", "postgresql://u:pw@Host/DB"},
      {"Postgres://h/d", "postgres://h/d"},
      {"  host=h password=pw\n", "host=h password=pw"},
      {"sqlite:/data/site.db", "/data/site.db"},
      {" /data/site.db\n", "/data/site.db"},
  };
  for (const auto& [location, normalized] : cases) {
    EXPECT_EQ(normalize_location(location), normalized) << location;
  }
}

TEST(Location, RedactionMasksEveryPassword) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://user:secret@host/db", "postgresql://user:***@host/db"},
      {"postgres://user:secret@host:5433/db?sslmode=require",
       "postgres://user:***@host:5433/db?sslmode=require"},
      {"postgresql://user:p@ss/w:rd@host/db", "postgresql://user:***@host/db"},
      {"postgresql://zurav:p@ss@dbhost/db", "postgresql://zurav:***@dbhost/db"},
      {"postgresql://host/db?user=u&password=secret&sslmode=require",
       "postgresql://host/db?user=u&password=***&sslmode=require"},
      {"postgresql://host/db?password=secret", "postgresql://host/db?password=***"},
      {"postgresql://u:one@host/db?password=two", "postgresql://u:***@host/db?password=***"},
      {" POSTGRESQL://u:SECRET@host/db", " POSTGRESQL://u:***@host/db"},
      {"postgresql://host/db?PASSWORD=secret", "postgresql://host/db?PASSWORD=***"},
      {"host=db password=secret user=u", "host=db password=*** user=u"},
      {"host=db password = 'se cr\\'et' user=u", "host=db password = *** user=u"},
      {"password=secret", "password=***"},
      {"host=db PASSWORD=secret", "host=db PASSWORD=***"},
      // Nothing to hide.
      {"postgresql://user@host:5432/db", "postgresql://user@host:5432/db"},
      {"postgresql://host/db?application_name=oldpassword=x",
       "postgresql://host/db?application_name=oldpassword=x"},
      {"host=db user=u", "host=db user=u"},
      {"/home/ann/zurav/site.db", "/home/ann/zurav/site.db"},
  };
  for (const auto& [location, redacted] : cases) {
    EXPECT_EQ(redact_location(location), redacted) << location;
  }
}

}  // namespace
}  // namespace zurav::settings
