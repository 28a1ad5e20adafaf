// Choosing a store by its location, and keeping passwords out of messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/store.h"

namespace zurav::store {
namespace {

TEST(StoreLocation, PostgresqlLocationsAreTheTwoUriSchemes) {
  EXPECT_TRUE(is_postgresql_location("postgresql://host/db"));
  EXPECT_TRUE(is_postgresql_location("postgres://host/db"));
  for (const char* other : {"/var/lib/zurav/site.db", "sqlite:/x.db", "postgresql:/x", "site.db",
                            "", "postgres"}) {
    EXPECT_FALSE(is_postgresql_location(other)) << other;
  }
}

TEST(StoreLocation, RedactMasksEveryPassword) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://user:secret@host/db", "postgresql://user:***@host/db"},
      {"postgres://user:secret@host:5433/db?sslmode=require",
       "postgres://user:***@host:5433/db?sslmode=require"},
      {"postgresql://user:p@ss/w:rd@host/db", "postgresql://user:***@host/db"},
      {"postgresql://host/db?user=u&password=secret&sslmode=require",
       "postgresql://host/db?user=u&password=***&sslmode=require"},
      {"postgresql://host/db?password=secret", "postgresql://host/db?password=***"},
      {"postgresql://u:one@host/db?password=two", "postgresql://u:***@host/db?password=***"},
      // Nothing to hide.
      {"postgresql://user@host:5432/db", "postgresql://user@host:5432/db"},
      {"postgresql://host/db?application_name=oldpassword=x",
       "postgresql://host/db?application_name=oldpassword=x"},
      {"/home/ann/zurav/site.db", "/home/ann/zurav/site.db"},
  };
  for (const auto& [location, redacted] : cases) EXPECT_EQ(redact(location), redacted) << location;
}

}  // namespace
}  // namespace zurav::store
