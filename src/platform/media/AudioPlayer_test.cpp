/*
 * Tests clip loading, the player, system sounds and the audio session without a real device. The
 * fixture writes a small WAV file and installs a RecordingAudioOutput through an AppContext hook,
 * so code that asks AudioOutput::shared() gets the recording one. The player test then ends
 * playbacks by hand and drains the main run loop to see what was reported. The last test goes
 * round the hook: it builds an SdlAudioOutput itself and waits for the mixing to reach the end.
 */
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/media/SdlAudioOutput.h"
#include "platform/media/SystemSound.h"

#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace zx;

namespace {

// A short mono 16-bit sine tone as a WAV file.
void writeTone(const std::filesystem::path& path, int sampleRate, int samples)
{
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes for each mono sample: 400 samples make 800 bytes.
    std::uint32_t dataSize = static_cast<std::uint32_t>(samples) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes and 800 of data
    // give 836, in a file of 844.
    put32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<std::uint32_t>(sampleRate));
    put32(static_cast<std::uint32_t>(sampleRate) * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataSize);
    for (int i = 0; i < samples; ++i)
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.3))));
}

class FinishDelegate : public AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) override
    {
        EXPECT_TRUE(RunLoop::isMainThread());
        // The two weights let one number tell the outcomes apart: 1 means exactly one successful
        // end, while a failed end adds 100.
        finished += successfully ? 1 : 100;
    }
    int finished { 0 };
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("zx-audio-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        tone = (folder / "attention1.wav").string();
        writeTone(tone, 8000, 400);
        output = std::make_shared<RecordingAudioOutput>();
        // The hook holds for as long as this scope lives, so it must be in place before a test
        // plays through the shared output.
        recording.emplace(
            AppContext::amended<AudioOutput::Hooks>([this](AudioOutput::Hooks& hooks) { hooks.output = output; }));
    }
    void TearDown() override
    {
        recording.reset();
        std::filesystem::remove_all(folder);
        RunLoop::main().reset();
    }

    std::filesystem::path folder;
    std::string tone;
    std::shared_ptr<RecordingAudioOutput> output;
    std::optional<AppContext::Scope> recording;
};

TEST_F(AudioTest, ClipsLoadFromWavFilesOnly)
{
    auto clip = AudioClip::load(tone);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->channels(), 1);
    // 400 samples at 8000 a second last 0.05 seconds.
    EXPECT_NEAR(clip->duration(), 0.05, 1e-9);
    auto stereo = clip->converted(48000, 2);
    // Resampling may round the number of frames, so the length may differ by up to 2 ms.
    EXPECT_NEAR(stereo->duration(), 0.05, 0.002);

    std::string error;
    EXPECT_FALSE(AudioClip::load((folder / "missing.wav").string(), &error));
    EXPECT_FALSE(error.empty());
    std::ofstream(folder / "text.wav") << "not a sound";
    EXPECT_FALSE(AudioClip::load((folder / "text.wav").string()));
    EXPECT_FALSE(AudioPlayer::create((folder / "text.wav").string()));
}

TEST_F(AudioTest, PlayerPlaysStopsAndReportsTheEndOnTheMainLoop)
{
    auto player = AudioPlayer::create(tone);
    ASSERT_TRUE(player);
    FinishDelegate delegate;
    player->setDelegate(&delegate);
    player->setVolume(0.5f);
    player->setNumberOfLoops(2);
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    auto playbacks = output->playbacks();
    ASSERT_EQ(playbacks.size(), 1u);
    EXPECT_EQ(playbacks[0].path, tone);
    EXPECT_EQ(playbacks[0].volume, 0.5f);
    EXPECT_EQ(playbacks[0].loops, 2);

    // The end comes from another thread, as it does from SDL's audio thread. The join makes sure
    // it has been signalled before the loop is drained, and the delegate checks that it is still
    // called on the main thread.
    std::thread([&] { output->finish(playbacks[0].id); }).join();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(player->isPlaying());

    // A stopped sound reports no end; a new play replaces the old one.
    player->play();
    // This is the third playback in all: the first one ended, this call stops the second, and
    // stop() below ends the third.
    player->play();
    player->stop();
    // playbacks() returns a copy, so it is fetched again to see the new entries and their flags.
    playbacks = output->playbacks();
    ASSERT_EQ(playbacks.size(), 3u);
    EXPECT_TRUE(playbacks[1].stopped);
    EXPECT_TRUE(playbacks[2].stopped);
    // The recording output ignores an end for a stopped playback, so the count stays at 1.
    output->finish(playbacks[2].id);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.finished, 1);

    output->setAvailable(false);
    EXPECT_FALSE(player->prepareToPlay());
    EXPECT_FALSE(player->play());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioTest, SystemSoundsPlayByIdUntilDisposed)
{
    auto id = SystemSound::create(tone);
    ASSERT_TRUE(id);
    EXPECT_FALSE(SystemSound::create((folder / "missing.wav").string()));
    SystemSound::play(*id);
    SystemSound::play(*id);
    EXPECT_EQ(output->playbacks().size(), 2u);
    SystemSound::dispose(*id);
    EXPECT_FALSE(SystemSound::isLoaded(*id));
    // The disposed id is no longer found, so the output is not reached and the count stays at 2.
    SystemSound::play(*id);
    EXPECT_EQ(output->playbacks().size(), 2u);

    AudioSession::sharedInstance().setCategory("playback");
    AudioSession::sharedInstance().setActive(true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), "playback");
    EXPECT_TRUE(AudioSession::sharedInstance().isActive());
    EXPECT_FALSE(AudioSession::sharedInstance().isOtherAudioPlaying());
}

TEST_F(AudioTest, TheSdlDeviceMixesASoundToItsEnd)
{
    // SDL's silent driver consumes sound in real time like a device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOutput device;
    bool available = device.isAvailable();
    // The device was opened by isAvailable(), so the variable has done its work. It is removed
    // before the skip below can leave the test.
    unsetenv("SDL_AUDIODRIVER");
    if (!available)
        GTEST_SKIP() << "SDL has no audio driver here";
    // Atomic because SDL's audio thread adds to it while this thread reads it.
    std::atomic<int> finished { 0 };
    // One extra repetition plays the 0.05-second tone twice, about 0.1 seconds, well within the 5
    // seconds allowed below.
    auto id = device.play(AudioClip::load(tone), 1.0f, 1, [&] { ++finished; });
    ASSERT_TRUE(id);
    EXPECT_EQ(device.activePlaybacks(), 1u);
    RunLoop::main().runUntil([&] { return finished.load() > 0; }, 5.0);
    EXPECT_EQ(finished.load(), 1);
    // The mixer removes an ended voice before it calls the finish function, so none can be left
    // once the count has risen.
    EXPECT_EQ(device.activePlaybacks(), 0u);

    auto endless = device.play(AudioClip::load(tone), 1.0f, -1, [&] { ++finished; });
    ASSERT_TRUE(endless);
    device.stop(*endless);
    EXPECT_EQ(device.activePlaybacks(), 0u);
}

} // namespace
