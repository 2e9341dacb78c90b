/*
 * Checks what the player sees and hears when a hit lands: pooled particle bursts, floating
 * captions and two sounds. The fixture registers the templates, then builds the pools, the impact
 * effect and the sound manager between Begin and End, whose closing step starts them. The tests
 * then either call the effects directly or bring two fighters into contact, advance the driver,
 * and read back active counts, positions and playback times. Those counts fall again only as time
 * is stepped, so the order of calls and steps matters.
 */
#include "fighter_fixture.hpp"

#include "game/camera/floating_text.hpp"
#include "platform/ui/graphic.hpp"

#include "game/camera/floating_text.hpp"
#include "game/camera/particle_auto_hide.hpp"
#include "game/camera/sound_manager.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/particle_system.hpp"

namespace fs::test {
namespace {

// The pointers refer to components owned by the scene objects built in the constructor. The pools
// are kept tiny, two sparks and three captions, so a test can exhaust them with one call more.
class Effects : public FighterTest {
protected:
    Effects() {
        // Registered before the build because the pools name their template by string and are
        // already full when End returns.
        Templates::Register("Spark", [](Transform* parent) -> GameObject& {
            GameObject& go = GameObject::Create("Spark", parent);
            ParticleSystem& ps = go.AddComponent<ParticleSystem>();
            ps.looping = false;
            ps.duration = 0.1f;
            ps.rateOverTime = 0;
            // One burst of four particles at time 0 and no steady rate, so with a fixed lifetime
            // of 0.2 s the effect is over well within the 0.4 s the pool test waits.
            ps.bursts = {{0, 4}};
            ps.startLifetime = {0.2f, 0.2f};
            go.AddComponent<ParticleAutoHide>();
            return go;
        });
        Templates::Register("Caption", [](Transform* parent) -> GameObject& {
            GameObject& go = GameObject::Create("Caption", parent);
            go.AddComponent<FloatingText>();
            return go;
        });
        Begin();
        GameObject& pools = GameObject::Create("Effects");
        GameObject& impactObject = GameObject::Create("Impact", &pools.transform());
        pool = &impactObject.AddComponent<EffectPool>();
        pool->pref = "Spark";
        pool->maxnumOb = 2;
        impact = &impactObject.AddComponent<ImpactEffect>();
        impact->ob = pool;
        GameObject& texts = GameObject::Create("Texts", &pools.transform());
        textPool = &texts.AddComponent<HitTextPool>();
        textPool->pref = "Caption";
        textPool->maxNum = 3;
        GameObject& soundObject = GameObject::Create("Sounds");
        sounds = &soundObject.AddComponent<SoundManager>();
        sounds->Audio_Hit = soundObject.AddComponent<AudioSource>();
        sounds->Audio_Dame = soundObject.AddComponent<AudioSource>();
        sounds->clipHit = AudioClip::Named("thud");
        sounds->clipDame = AudioClip::Named("crack");
        End();
    }
    EffectPool* pool = nullptr;
    ImpactEffect* impact = nullptr;
    HitTextPool* textPool = nullptr;
    SoundManager* sounds = nullptr;
};

TEST_F(Effects, PoolsAreFilledAtLoadAndHandOutTheirFirstFreeCopy) {
    ASSERT_EQ(pool->objectsPool.size(), 2u);
    EXPECT_EQ(pool->objectsPool[1]->name(), "Spark1");
    EXPECT_FALSE(pool->objectsPool[0]->activeSelf());
    pool->Spawn({3, 4, 0});
    pool->Spawn({5, 4, 0});
    pool->Spawn({7, 4, 0});  // exhausted: nothing
    EXPECT_EQ(pool->ActiveCount(), 2);
    // A copy in use has no parent, so its position does not depend on the pool object.
    EXPECT_EQ(pool->objectsPool[0]->transform().parent(), nullptr);
    // Still 5 and not 7: the third spawn did not take over a copy already in use.
    EXPECT_FLOAT_EQ(pool->objectsPool[1]->transform().position().x, 5.0f);
    // The particles die and the copies switch themselves off, free again.
    d.StepSeconds(0.4);
    EXPECT_EQ(pool->ActiveCount(), 0);
}

TEST_F(Effects, ImpactsCloseToTheLastOneAreDroppedAndHitSoundsDoNotOverlap) {
    // The distance is about 0.71, under the one unit needed. Below, 3 is far enough from the
    // origin, 3.5 is only 0.5 from the impact at 3, and 6 is 3 away from it.
    impact->Play({0.5f, 0.5f, 0});  // within a unit of the origin, where the last impact starts
    EXPECT_EQ(pool->ActiveCount(), 0);
    impact->Play({3, 0, 0});
    EXPECT_EQ(pool->ActiveCount(), 1);
    EXPECT_TRUE(sounds->Audio_Hit->isPlaying());
    const float playedFor = sounds->Audio_Hit->time();
    impact->Play({3.5f, 0, 0});
    EXPECT_EQ(pool->ActiveCount(), 1);
    // Lets the hit sound advance past playedFor; without a step in between, a restarted sound and
    // a continuing one could not be told apart.
    Step();
    impact->Play({6, 0, 0});
    EXPECT_EQ(pool->ActiveCount(), 2);
    EXPECT_GT(sounds->Audio_Hit->time(), playedFor);  // not restarted
    // A damage sound is cut and restarted by each new damage.
    sounds->PlayDamage();
    Step(2);
    const float before = sounds->Audio_Dame->time();
    sounds->PlayDamage();
    EXPECT_LT(sounds->Audio_Dame->time(), before);
}

TEST_F(Effects, TextItemsStackHalfAUnitApartAndHideAfterASecondOfGameTime) {
    ASSERT_EQ(textPool->items.size(), 3u);
    // This template sets no txtTitle, so equal texts at one spot are not merged here as they are
    // in the next test. The fourth call finds all three items in use.
    for (int i = 0; i < 4; ++i) textPool->ShowText({2, 1, 0}, "KICK");
    EXPECT_EQ(textPool->ActiveCount(), 3);
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(textPool->items[static_cast<size_t>(j)]->transform().position().y, 1.0f - 0.5f * j);
    // At half speed 1.5 s of stepping is 0.75 s of game time, so the captions are still up; 0.6 s
    // more makes 1.05 s and they are gone.
    Time::timeScale = 0.5f;
    d.StepSeconds(1.5);
    EXPECT_EQ(textPool->ActiveCount(), 3);
    d.StepSeconds(0.6);
    EXPECT_EQ(textPool->ActiveCount(), 0);
}

TEST_F(Effects, AtMostThreeHitCaptionsAreUpAndTheSameCaptionNearbyIsShownAgainNotDoubled) {
    // Captions that know their text, in a pool larger than what may show.
    Templates::Register("Worded", [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create("Worded", parent);
        FloatingText& caption = go.AddComponent<FloatingText>();
        caption.txtTitle = &go.AddComponent<Text>();
        return go;
    });
    Begin();
    HitTextPool& texts = GameObject::Create("Worded texts").AddComponent<HitTextPool>();
    texts.pref = "Worded";
    // Six items, so the limit of three seen below cannot come from the pool running out.
    texts.maxNum = 6;
    End();
    ASSERT_EQ(texts.items.size(), 6u);
    texts.ShowText({0, 0, 0}, "Head: KICK");
    texts.ShowText({0.5f, 0.2f, 0}, "Head: KICK");
    EXPECT_EQ(texts.ActiveCount(), 1) << "the same caption at nearly the same spot";
    texts.ShowText({8, 0, 0}, "Head: KICK");
    EXPECT_EQ(texts.ActiveCount(), 2) << "the same caption elsewhere is its own";
    texts.ShowText({0, 3, 0}, "Body: PUNCH");
    texts.ShowText({0, 6, 0}, "Leg: SWORD");
    // The sword caption pushed out the first kick and this one pushes out the second, leaving
    // punch, sword and axe.
    texts.ShowText({0, 9, 0}, "Neck: AXE");
    EXPECT_EQ(texts.ActiveCount(), 3);
    // The newest three are what shows: the first caption gave way.
    int axes = 0, kicks = 0;
    for (const Ref<GameObject>& item : texts.items)
        if (item && item->activeSelf()) {
            const std::string& t = item->GetComponent<FloatingText>()->shownText();
            axes += t == "Neck: AXE";
            kicks += t == "Head: KICK";
        }
    EXPECT_EQ(axes, 1);
    EXPECT_EQ(kicks, 0);
    // A caption shown again lasts a full second from then.
    d.StepSeconds(0.7);
    // Only 0.3 from the axe caption, so that one is renewed at 0.7 s. At 1.2 s the other two have
    // expired and it is 0.5 s old; at 1.8 s it is 1.1 s old and gone.
    texts.ShowText({0, 9.3f, 0}, "Neck: AXE");
    d.StepSeconds(0.5);
    EXPECT_EQ(texts.ActiveCount(), 1);
    d.StepSeconds(0.6);
    EXPECT_EQ(texts.ActiveCount(), 0);
}

TEST_F(Effects, ADamagingHitShowsEffectsTextAndSoundAtTheEndOfTheFrame) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    Fighter fb = MakeFighter("B", false, {6, 0});
    MakePart(fa, "Fist", {0, 0}, "", "Attack", TYPE_ATTACK::KICK);
    BodyScript& head = MakePart(fb, "Skull", {6, 0}, "Head");
    GameObject& a = GameObject::Create("DamageA");
    EffectPool& poolA = a.AddComponent<EffectPool>();
    poolA.pref = "Spark";
    poolA.maxnumOb = 2;
    a.AddComponent<DamageEffectA>().ob = poolA;
    End();
    Strings::Set(names::TextSeparator, " ");
    // Both parts have radius 0.5, so at 0.9 apart they overlap. The skull was built at 6 so that
    // the step inside End could not already land the hit.
    head.transform().SetPosition({0.9f, 0, 0});
    Step();
    EXPECT_EQ(fb.health->dame, 2);
    EXPECT_EQ(poolA.ActiveCount(), 1);
    EXPECT_EQ(textPool->ActiveCount(), 1);
    EXPECT_TRUE(sounds->Audio_Dame->isPlaying());
    auto* text = textPool->items[0]->GetComponent<FloatingText>();
    (void)text;
}

}  // namespace
}  // namespace fs::test
