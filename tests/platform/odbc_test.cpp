/*
 * Builds an ODBC connection string from each row of settings and compares it whole, so the order
 * of the attributes and the fixed ones at the end count as much as the quoting.
 */
#include "platform/db.h"
#include <gtest/gtest.h>

TEST(OdbcConnectionString, EveryValueIsBraceQuoted)
{
    const struct {
        const char* user;
        const char* password;
        const char* database;
        // 0 leaves the port out: SERVER={db1}, where 1433 gives SERVER={db1,1433}.
        int port;
        // A closing brace inside a value is doubled, an opening one is not: a}b becomes {a}}b}. An
        // empty value keeps its attribute, as {}.
        const char* expected;
    } cases[] = {
        {"sa", "secret", "物业", 1433,
         "DRIVER={FreeTDS};SERVER={db1,1433};DATABASE={物业};UID={sa};PWD={secret};TDS_Version={7.4};ClientCharset={UTF-8}"},
        // A password that would otherwise add an attribute stays one value.
        {"sa", "secret;DATABASE=master", "物业", 0,
         "DRIVER={FreeTDS};SERVER={db1};DATABASE={物业};UID={sa};PWD={secret;DATABASE=master};TDS_Version={7.4};"
         "ClientCharset={UTF-8}"},
        {"sa}x", "p}w;UID={admin}", "a}b", 0,
         "DRIVER={FreeTDS};SERVER={db1};DATABASE={a}}b};UID={sa}}x};PWD={p}}w;UID={admin}}};TDS_Version={7.4};"
         "ClientCharset={UTF-8}"},
        {"", "", "", 0, "DRIVER={FreeTDS};SERVER={db1};DATABASE={};UID={};PWD={};TDS_Version={7.4};ClientCharset={UTF-8}"},
    };
    for (const auto& c : cases) {
        ConnectionSettings s;
        s.driver = DbDriver::Odbc;
        s.server = "db1";
        s.port = c.port;
        s.database = QString::fromUtf8(c.database);
        s.user = QString::fromUtf8(c.user);
        s.password = QString::fromUtf8(c.password);
        // No two rows share a password, so the one printed tells which row failed.
        EXPECT_EQ(odbcConnectionString(s, "FreeTDS"), QString::fromUtf8(c.expected)) << c.password;
    }
}
