// tests/server/server_fixture.h — a folder of its own per test and varok-score-server started on
// 127.0.0.1 on a fresh SQLite file in it, with the game's secret.
#pragma once
#include "tests/server/server_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class ServerFixture : public testing::Test {
protected:
    /// `prefix` names the folder; `defaults` go before each start's own flags.
    ServerFixture(std::string prefix, std::string secret, std::vector<std::string> defaults = {})
        : prefix_(std::move(prefix)), secret_(std::move(secret)), defaults_(std::move(defaults)) {}

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  (prefix_ + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--database",
                                      "sqlite:" + (folder_ / "s.db").string()};
        args.insert(args.end(), defaults_.begin(), defaults_.end());
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<ServerProcess>(args, secret_);
        EXPECT_GT(server->port(), 0) << server->errors();
        return server;
    }

    /// A self-signed certificate for 127.0.0.1 and its key in the test's folder; false when the
    /// openssl program could not make them.
    bool makeCertificate(std::string& cert, std::string& key) const {
        cert = (folder_ / "cert.pem").string();
        key = (folder_ / "key.pem").string();
        const std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout '" + key +
            "' -out '" + cert + "' >/dev/null 2>&1";
        return std::system(make.c_str()) == 0;
    }

    std::filesystem::path folder_;

private:
    std::string prefix_, secret_;
    std::vector<std::string> defaults_;
};

} // namespace testserver
