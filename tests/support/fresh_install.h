// tests/support/fresh_install.h — a fresh install per test: an empty data folder, a new
// app run, and a chosen device culture; `restartApp` is the next run on the same folder.
#pragma once
#include "tests/support/harness.h"
#include "engine/storage/culture.h"
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

class FreshInstall : public ::testing::Test {
protected:
    FreshInstall() { startApp(); }
    ~FreshInstall() override {
        session.reset();
        harness.reset();
        engine::Culture::setCurrent(savedCulture);
    }

    void restartApp() {
        session.reset();
        harness.reset();
        startApp();
    }
    static void useCulture(const char* tag) { engine::Culture::setCurrent(engine::Culture::named(tag)); }
    [[nodiscard]] engine::CaptureSink& log() { return harness->log(); }

    testing_storage::TempDir dir;
    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<engine::StoreSession> session;

private:
    void startApp() {
        harness = std::make_unique<engine::Harness>();
        session = std::make_unique<engine::StoreSession>(dir.path());
        ASSERT_TRUE(session->ok());
    }
    engine::Culture savedCulture = engine::Culture::current();
};
