// A test server plus the program's one HTTP client pointed at it, with the settings the
// online lookups read set to their defaults and both clients' caches emptied.
#pragma once

#include "core/jobcontext.h"
#include "core/settings.h"
#include "lookup/cddbclient.h"
#include "lookup/clsinternet.h"
#include "lookup/mbclient.h"
#include "lookup/onlinehosts.h"
#include "lookup/onlinelookup.h"
#include "tests/support/httptestserver.h"

#include <gtest/gtest.h>
#include <memory>

class OnlineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        SetDefaultOptions();
        Freedb2Server = server.hostPort();
        m_savedHosts = onlineHosts();
        onlineHosts().musicBrainz = server.hostPort();
        onlineHosts().musicBrainzScheme = QStringLiteral("http");
        client = std::make_unique<clsInternet>();
        client->Initialize(1, QString(), QString(), QString(), QString());
        InternetClient = client.get();
        clearCddbCache();
        clearMbCaches();
        LookupConnFailed = false;
        core::AbortFlag = false;
        setCddbChooser(nullptr);
    }

    void TearDown() override
    {
        InternetClient = nullptr;
        setCddbChooser(nullptr);
        onlineHosts() = m_savedHosts;
        clearCddbCache();
        clearMbCaches();
    }

    testsupport::HttpTestServer server;
    std::unique_ptr<clsInternet> client;

private:
    OnlineHosts m_savedHosts;
};
