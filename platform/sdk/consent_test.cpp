// Consent stand-in: information update, form load and show, the stored strings, errors.
#include <mutex>

#include "platform/sdk/test_support.h"

namespace {

using namespace sdk;
using sdk_test::Probe;

class ConsentTest : public sdk_test::SdkTest {
protected:
    std::optional<FormError> Update(DebugGeography geo) {
        ConsentRequestParameters p;
        p.debugSettings.debugGeography = geo;
        p.debugSettings.testDeviceHashedIds = {""};
        std::optional<FormError> result;
        Probe done;
        ConsentInformation::Update(p, [&](const std::optional<FormError>& e) {
            // Stored before the hit, because the waiting thread goes on to read result as soon as
            // it sees the count.
            result = e;
            done.Hit();
        });
        EXPECT_TRUE(Eventually([&] { return done.calls == 1; }));
        EXPECT_TRUE(done.offMain);
        return result;
    }
    std::shared_ptr<ConsentForm> Load(std::optional<FormError>* error = nullptr) {
        std::shared_ptr<ConsentForm> form;
        std::optional<FormError> err;
        Probe done;
        ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, const std::optional<FormError>& e) {
            form = f;
            err = e;
            done.Hit();
        });
        EXPECT_TRUE(Eventually([&] { return done.calls == 1; }));
        // A failed load is seen as a null form together with an error; callers that care only
        // about the form pass no pointer.
        if (error) *error = err;
        return form;
    }
    std::optional<FormError> ShowAndWait(ConsentForm& form) {
        std::optional<FormError> err;
        Probe done;
        form.Show([&](const std::optional<FormError>& e) {
            err = e;
            done.Hit();
        });
        EXPECT_TRUE(Eventually([&] { return done.calls == 1; }));
        EXPECT_TRUE(done.offMain);
        return err;
    }
};

// Both answers end in Obtained and allow ad requests, so a refusal counts as an answer too. Only
// the stored digits tell them apart: eleven ones or eleven zeros.
TEST_F(ConsentTest, TheAnswerStoresItsPurposeString) {
    struct Case {
        ConsentAnswer answer;
        const char* stored;
    };
    for (Case c : {Case{ConsentAnswer::Consent, "11111111111"}, Case{ConsentAnswer::DoNotConsent, "00000000000"}}) {
        // Without this the second pass would start with the first pass's answer, and its update
        // would give Obtained instead of Required.
        ConsentInformation::Reset();
        Ump::Headless().SetAnswer(c.answer);
        EXPECT_FALSE(Update(DebugGeography::EEA).has_value());
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
        EXPECT_TRUE(ConsentInformation::IsConsentFormAvailable());
        EXPECT_FALSE(ConsentInformation::CanRequestAds());
        // The fallback -1 is neither 0 nor 1, so a key that was never written cannot pass for an
        // answer.
        EXPECT_EQ(Ump::Storage().GetInt(Ump::kGdprApplies, -1), 1);
        auto form = Load();
        ASSERT_TRUE(form);
        EXPECT_FALSE(ShowAndWait(*form).has_value());
        EXPECT_EQ(Ump::Storage().GetString(Ump::kPurposeConsents), c.stored);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_TRUE(ConsentInformation::CanRequestAds());
        // The next run's update remembers the answer.
        Update(DebugGeography::EEA);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    }
    ConsentInformation::Reset();
    // The fallback comes back only when the key is absent, which tells a removed string from one
    // stored as empty.
    EXPECT_EQ(Ump::Storage().GetString(Ump::kPurposeConsents, "gone"), "gone");
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
}

// Here the 0 is really written, not just left out, and a load ends with a null form and an error.
TEST_F(ConsentTest, OutsideTheEeaNoFormIsNeeded) {
    Update(DebugGeography::NotEEA);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(Ump::Storage().GetInt(Ump::kGdprApplies, -1), 0);
    std::optional<FormError> err;
    EXPECT_FALSE(Load(&err));
    EXPECT_TRUE(err.has_value());
}

TEST_F(ConsentTest, ErrorsEndEachStep) {
    auto s = Ump::settings();
    s.updateError = FormError{3, "offline"};
    // s is a copy of the settings, so each change takes effect only through Configure.
    Ump::Configure(s);
    auto e = Update(DebugGeography::EEA);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->errorCode, 3);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);

    s.updateError.reset();
    s.loadError = FormError{4, "form failed"};
    Ump::Configure(s);
    Update(DebugGeography::EEA);
    std::optional<FormError> err;
    EXPECT_FALSE(Load(&err));
    EXPECT_EQ(err->errorCode, 4);

    s.loadError.reset();
    s.showError = FormError{5, "cannot show"};
    Ump::Configure(s);
    // No new update is made here: the load relies on the one from the previous step, which
    // succeeded although its form load failed.
    auto form = Load();
    ASSERT_TRUE(form);
    auto shown = ShowAndWait(*form);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->errorCode, 5);
    // A show that fails must leave no answer behind and must not count as a show.
    EXPECT_EQ(Ump::Storage().GetString(Ump::kPurposeConsents), "");
    EXPECT_EQ(Ump::Headless().shows(), 0);
}

// A test answers by hand; the strings go to the bound storage, not the default one.
TEST_F(ConsentTest, ManualAnswerAndBoundStorage) {
    auto store = std::make_shared<MemoryConsentStorage>();
    Ump::SetStorage(store);
    auto s = Ump::settings();
    s.consentPurposes = "1111110111";  // ten purposes, the seventh refused
    Ump::Configure(s);
    Ump::Headless().SetManual(true);
    Update(DebugGeography::EEA);
    auto form = Load();
    ASSERT_TRUE(form);
    Probe dismissed;
    form->Show([&](const std::optional<FormError>&) { dismissed.Hit(); });
    EXPECT_TRUE(Ump::Headless().showing());
    // Gives a callback that comes too early time to arrive; that something does not happen cannot
    // be polled for.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(dismissed.calls, 0) << "the form waits for its answer";
    EXPECT_TRUE(Ump::Headless().Answer(ConsentAnswer::Consent));
    ASSERT_TRUE(Eventually([&] { return dismissed.calls == 1; }));
    // Consenting stores the configured pattern, refused purpose included, not a string of ones.
    EXPECT_EQ(store->GetString(Ump::kPurposeConsents), "1111110111");
    // With null the store is unbound, and the empty read that follows shows that the answer was
    // not written to the storage now in use.
    Ump::SetStorage(nullptr);
    EXPECT_EQ(Ump::Storage().GetString(Ump::kPurposeConsents), "");
    ASSERT_TRUE(Ump::lastParameters());
    EXPECT_EQ(Ump::lastParameters()->debugSettings.debugGeography, DebugGeography::EEA);
}

}  // namespace
