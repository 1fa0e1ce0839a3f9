/*
 * Runs the animator's state machine from JSON to transform. A controller is loaded from a prefab,
 * the test sets parameters, and the next frame weighs the conditions and takes a transition;
 * setting a parameter does not change the state by itself. That is why the tests set values, step
 * and then read the state name. Step lengths are picked to land just before and just after exit
 * times and fade ends. One test works on the controller parser alone and checks which entries
 * survive bad input.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// The top bar's coin icon: it idles, and "GetCoin" makes it bounce once (0.5 s: scale 1 ->
// 1.5 -> 1), then it idles again after the bounce's exit time.
const char* kCoinIcon = R"({
    "name": "CoinImage",
    "components": [{ "type": "Animator", "controller": {
        "parameters": [ { "name": "GetCoin", "type": "Trigger" }, { "name": "Rich", "type": "Bool" },
                        { "name": "Count", "type": "Int", "default": 2 }, { "name": "Speed", "type": "Float" } ],
        "defaultState": "Idle",
        "states": [
          { "name": "Idle", "clip": { "name": "Idle", "length": 1, "wrapMode": "Loop", "curves": [
              { "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]] } ] } },
          { "name": "GetCoin", "clip": { "name": "GetCoin", "length": 0.5, "curves": [
              { "property": "localScale.x", "keys": [[0, 1], [0.25, 1.5], [0.5, 1]] },
              { "property": "localScale.y", "keys": [[0, 1], [0.25, 1.5], [0.5, 1]] } ] } },
          { "name": "Shine", "speed": 2 } ],
        "transitions": [
          { "from": "Idle", "to": "GetCoin", "conditions": [ { "parameter": "GetCoin", "mode": "If" } ] },
          { "from": "GetCoin", "to": "Idle", "hasExitTime": true, "exitTime": 1 },
          { "from": "Any", "to": "Shine", "canTransitionToSelf": false,
            "conditions": [ { "parameter": "Rich", "mode": "If" }, { "parameter": "Count", "mode": "Greater", "threshold": 3 } ] },
          { "from": "Shine", "to": "Idle", "duration": 0.5,
            "conditions": [ { "parameter": "Speed", "mode": "Less", "threshold": 0 } ] } ] } }] })";

class AnimatorTest : public EngineTest {
protected:
    // Gives null if the prefab can't be built or has no animator, so callers assert on the result
    // before they use it.
    Animator* MakeCoin() {
        RegisterEngineComponents();
        GameObject* g = PrefabLoader::Instantiate(nlohmann::json::parse(kCoinIcon), nullptr);
        return g ? g->GetComponent<Animator>() : nullptr;
    }
    static float ScaleX(Animator* a) { return a->GetTransform()->GetLocalScale().x; }
};
} // namespace

TEST_F(AnimatorTest, TriggerMovesToItsStateAndTheExitTimeBringsItBack) {
    Animator* coin = MakeCoin();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle");
    // Neither the trigger nor Rich is set, so no transition can lead out of Idle.
    Step(3, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle");

    coin->SetTrigger("GetCoin");
    EXPECT_TRUE(coin->IsTriggerSet("GetCoin"));
    Step(1, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "GetCoin");
    EXPECT_FALSE(coin->IsTriggerSet("GetCoin")) << "the transition used the trigger up";
    // The frame that takes the transition does not also advance the new state. It starts at 0, and
    // the 0.25 s step that follows lands on 0.25 / 0.5 = 0.5, the bounce's middle key.
    EXPECT_FLOAT_EQ(coin->GetCurrentNormalizedTime(), 0.f);
    Step(1, 0.25);
    EXPECT_NEAR(coin->GetCurrentNormalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(ScaleX(coin), 1.5f, 1e-3f);
    Step(1, 0.2);
    EXPECT_EQ(coin->GetCurrentStateName(), "GetCoin") << "0.9 of the way: before the exit time";
    // This reaches 0.55 s, or 1.1 of the clip, past the exit time of 1. The transition has no
    // duration, so Idle is current within the same frame.
    Step(1, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle");
    // Idle has no scale curve, yet the scale must not stay where the frame at 0.45 s left it.
    EXPECT_NEAR(ScaleX(coin), 1.f, 1e-3f);

    // A trigger set while no transition can use it waits; ResetTrigger drops it.
    coin->Play("Shine");
    coin->SetTrigger("GetCoin");
    // Shine's only exit asks for Speed below 0, which isn't so here, and the transition from Any
    // doesn't use GetCoin.
    Step(2, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Shine");
    EXPECT_TRUE(coin->IsTriggerSet("GetCoin"));
    // The reset has to come before Play, or Idle would use up the waiting trigger on the next
    // frame and bounce again.
    coin->ResetTrigger("GetCoin");
    coin->Play("Idle");
    Step(1, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ConditionsOnEveryParameterTypeAndCrossFades) {
    Animator* coin = MakeCoin();
    ASSERT_NE(coin, nullptr);
    // A transition needs all its conditions at once, so Rich alone is not enough.
    coin->SetBool("Rich", true);
    Step(1, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle") << "Count 2 is not greater than 3";
    coin->SetInteger("Count", 4);
    Step(1, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Shine") << "an Any State transition";
    // Rich and Count still satisfy the transition from Any, and only canTransitionToSelf keeps it
    // from firing again. Restarting Shine on this frame would put its time back to 0; going on
    // gives 0.1 s at speed 2, which is 0.2.
    Step(1, 0.1);
    EXPECT_EQ(coin->GetCurrentStateName(), "Shine") << "not again into itself";
    EXPECT_NEAR(coin->GetCurrentNormalizedTime(), 0.2f, 1e-5f) << "an empty state lasts 1 s, at speed 2";

    // Rich goes off first, because the transition from Any could otherwise lead straight back to
    // Shine once Idle is current.
    coin->SetBool("Rich", false);
    coin->SetFloat("Speed", -1);
    coin->SetSpeed(0.5f);
    Step(1, 0.1);
    EXPECT_TRUE(coin->IsInTransition());
    EXPECT_EQ(coin->GetNextStateName(), "Idle");
    // The frame that began the fade adds nothing to it. At half speed nine frames of 0.1 s make
    // 0.45 s of the 0.5 s fade, and the tenth completes it.
    Step(9, 0.1); // 0.5 s of animator time at speed 0.5
    EXPECT_TRUE(coin->IsInTransition());
    Step(1, 0.1);
    EXPECT_FALSE(coin->IsInTransition());
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle");
}

// Low holds x at 0 and High holds it at 10 for their whole length, so x divided by 10 is the
// weight of High in the blend.
TEST_F(AnimatorTest, CrossFadeBlendsTheTwoClips) {
    RegisterEngineComponents();
    GameObject* g = PrefabLoader::Instantiate(nlohmann::json::parse(R"({
        "name": "Cat", "components": [{ "type": "Animator", "updateMode": "UnscaledTime", "controller": {
          "parameters": [ { "name": "Go", "type": "Trigger" } ],
          "states": [
            { "name": "Low", "clip": { "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [1, 0]] } ] } },
            { "name": "High", "clip": { "length": 1, "curves": [ { "property": "localPosition.x", "keys": [[0, 10], [1, 10]] } ] } } ],
          "transitions": [ { "from": "Low", "to": "High", "duration": 0.4,
                             "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] } }] })"),
                                              nullptr);
    auto* a = g->GetComponent<Animator>();
    // No default state is named, so the animator begins in Low, the first one listed.
    a->SetTrigger("Go");
    Time::SetTimeScale(0); // the animator runs on real time
    Step(1, 0.1);
    EXPECT_TRUE(a->IsInTransition());
    // Counted from the frame after the fade began, two frames are 0.2 s of 0.4 s, which puts x at
    // 5; two more finish it.
    Step(2, 0.1);
    EXPECT_NEAR(g->GetTransform()->GetLocalPosition().x, 5.f, 1e-3f) << "halfway through the fade";
    Step(2, 0.1);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(g->GetTransform()->GetLocalPosition().x, 10.f, 1e-3f);
}

TEST_F(AnimatorTest, ParametersSetWhileTheObjectIsHiddenWaitForItsFirstFrame) {
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(kCoinIcon);
    // Changing the parsed document creates the object inactive, so its animator has not been
    // enabled when the parameters are set.
    doc["active"] = false;
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* coin = g->GetComponent<Animator>();
    coin->SetTrigger("GetCoin"); // a coin arrives while the top bar is hidden
    EXPECT_TRUE(coin->IsTriggerSet("GetCoin"));
    // Parameters and their defaults exist before the state machine starts, but there is no current
    // state yet and its name is empty.
    EXPECT_EQ(coin->GetInteger("Count"), 2);
    EXPECT_EQ(coin->GetCurrentStateName(), "");
    g->SetActive(true);
    // Activation enters the default state without weighing transitions, so the waiting trigger has
    // not moved it on yet.
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle") << "enabling starts on the default state";
}

TEST_F(AnimatorTest, EnablingStartsOverAndBadNamesAreLoggedAndIgnored) {
    Animator* coin = MakeCoin();
    ASSERT_NE(coin, nullptr);
    coin->SetInteger("Count", 9);
    // Leaves both the state and a parameter away from their defaults, so the restart below has
    // something to undo: GetCoin goes back to Idle and Count from 9 to 2.
    coin->Play("GetCoin", 0.5f);
    coin->SetEnabled(false);
    coin->SetEnabled(true);
    EXPECT_EQ(coin->GetCurrentStateName(), "Idle");
    EXPECT_EQ(coin->GetInteger("Count"), 2);

    EXPECT_FALSE(coin->Play("Missing"));
    coin->SetTrigger("Nope");
    coin->SetBool("GetCoin", true);
    EXPECT_TRUE(log.Contains("has no state 'Missing'"));
    EXPECT_TRUE(log.Contains("has no parameter 'Nope'"));
    EXPECT_TRUE(log.Contains("parameter 'GetCoin' is a trigger, not a bool"));
    // The SetBool of the wrong type must not have set the trigger of that name on the way.
    EXPECT_FALSE(coin->IsTriggerSet("GetCoin"));
}

TEST(AnimatorControllerTest, BadEntriesAreLeftOutWithAWarning) {
    // Without the engine fixture the test needs its own capture, in place before parsing so that
    // the warnings land in it.
    testing_support::LogCapture log;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [ { "name": "On", "type": "Bool" }, { "name": "On", "type": "Int" }, { "type": "Trigger" } ],
        "defaultState": "Nowhere",
        "states": [ { "name": "A" }, { "name": "A" }, { "speed": 2 }, { "name": "B" } ],
        "transitions": [
          { "from": "A", "to": "C", "conditions": [ { "parameter": "On", "mode": "If" } ] },
          { "from": "A", "to": "B", "conditions": [ { "parameter": "On", "mode": "Greater" } ] },
          { "from": "A", "to": "B" },
          { "from": "B", "to": "A", "hasExitTime": true, "exitTime": 0.5 } ] })"),
                                          "coin.prefab");
    ASSERT_NE(c, nullptr);
    // The second "On" is a duplicate and the third entry has no name, so one parameter is left.
    EXPECT_EQ(c->parameters.size(), 1u);
    EXPECT_EQ(c->states.size(), 2u);
    // An unknown default falls back to the first state.
    EXPECT_EQ(c->defaultState, 0);
    ASSERT_EQ(c->transitions.size(), 1u);
    // Only B to A survives. Indices count the states that were kept: with the second A and the
    // nameless entry gone, B is 1 and not 3.
    EXPECT_EQ(c->transitions[0].from, 1);
    EXPECT_TRUE(log.Contains("coin.prefab: animator transition 'A' -> 'C' names an unknown state"));
    EXPECT_TRUE(log.Contains("can't be tested"));
    EXPECT_TRUE(log.Contains("has neither exit time nor a condition"));
    EXPECT_TRUE(log.Contains("default state 'Nowhere' is not a state"));
    // A controller without states is an error and yields null, whereas single bad entries are just
    // left out.
    log.ExpectError("has no states");
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"states": []})"), "empty"), nullptr);
}

// Tick has no clip and so lasts 1 s, which makes seconds and loops the same number here.
TEST_F(AnimatorTest, AnExitTimeBelowOneFiresAtEachLoopItPasses) {
    RegisterEngineComponents();
    GameObject* g = PrefabLoader::Instantiate(nlohmann::json::parse(R"({
        "name": "Clock", "components": [{ "type": "Animator", "controller": {
          "parameters": [ { "name": "Alarm", "type": "Bool" } ],
          "states": [ { "name": "Tick", "loop": true }, { "name": "Ring" } ],
          "transitions": [ { "from": "Tick", "to": "Ring", "hasExitTime": true, "exitTime": 0.5,
                             "conditions": [ { "parameter": "Alarm", "mode": "If" } ] } ] } }] })"),
                                              nullptr);
    auto* a = g->GetComponent<Animator>();
    Step(7, 0.1); // 0.7: the exit time has passed with the condition off
    // The condition comes true after 0.5 has been passed. A test for "at or beyond 0.5" would fire
    // on the next frame; the exit time has to be crossed again, at 1.5.
    a->SetBool("Alarm", true);
    Step(7, 0.1); // 1.4: not yet round to 1.5
    EXPECT_EQ(a->GetCurrentStateName(), "Tick");
    Step(1, 0.1);
    EXPECT_EQ(a->GetCurrentStateName(), "Ring");
}
