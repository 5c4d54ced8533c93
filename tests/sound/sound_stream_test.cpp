// The sound stream over the headless back end: opening and its failures,
// segment sizes, frame writing with its index wrap, lock failures, clearing,
// and the Genesis glue that fills the frame buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/headless/headless.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "sound/ym2612_chip.h"

namespace {

// The headless back end, also noting where in the looping buffer each
// write went (in segments of 16 sample pairs for the small streams below).
class PositionRecordingBackend : public host::headless::HeadlessBackend {
 public:
  std::vector<std::uint32_t> offsets;
  void AudioBufferWritten(const host::AudioBufferInfo& buffer, std::uint32_t offset, std::uint32_t bytes) override {
    offsets.push_back(offset);
    HeadlessBackend::AudioBufferWritten(buffer, offset, bytes);
  }
  std::vector<int> Segments() const {
    std::vector<int> segments;
    for (auto offset : offsets) segments.push_back(static_cast<int>(offset / (16 * 4)));
    return segments;
  }
};

class SoundStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallBackend(&backend);
    SoundResetState();
    ShellResetState();
    shell.mainWindow = window;
  }
  void TearDown() override {
    SoundResetState();
    ShellResetState();
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : backend.MessageBoxes()) {
      EXPECT_EQ(box.caption, "Quillon .51a");
      EXPECT_EQ(box.owner, window);
      texts.push_back(box.text);
    }
    return texts;
  }

  // A frame whose samples name the frame: left = 1000 x frame + i, right negative.
  int WriteNumberedFrame(int frame) {
    const int n = soundSettings.samplesPerFrame;
    left.assign(static_cast<std::size_t>(n), 0);
    right.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
      left[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1000 * frame + i);
      right[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(-(1000 * frame + i));
    }
    const std::int16_t* const buffers[2] = {left.data(), right.data()};
    return SoundWriteFrame(buffers);
  }

  // Sample pair i of the recording.
  std::pair<int, int> RecordedPair(std::size_t i) const {
    std::int16_t pair[2];
    std::memcpy(pair, backend.RecordedSound().data() + 4 * i, 4);
    return {pair[0], pair[1]};
  }

  PositionRecordingBackend backend;
  const host::Window window = 7;
  std::vector<std::int16_t> left, right;
};

TEST_F(SoundStreamTest, BufferHoldsWholeFramesAtEachRate) {
  struct Case {
    int rate, segments, samplesPerFrame;
  };
  const Case cases[] = {{22050, 12, 367}, {11025, 4, 183}, {8192, 24, 136}, {600, 8, 16}, {22050, 0, 367}};
  for (const Case& c : cases) {
    SoundSetRate(c.rate);
    SoundSetSegments(c.segments);
    SoundCreate(window);
    ASSERT_TRUE(SoundIsReady()) << c.rate;
    EXPECT_EQ(soundSettings.samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(backend.RecordedSoundRate(), c.rate);
    EXPECT_TRUE(backend.SoundPlaying());
    // The buffer's size shows in a full clear.
    const std::size_t before = backend.RecordedSound().size();
    EXPECT_EQ(SoundClear(), 0);
    const int segments = c.segments < 1 ? 1 : c.segments;
    EXPECT_EQ(backend.RecordedSound().size() - before, static_cast<std::size_t>(c.samplesPerFrame * segments * 4));
    SoundRelease();
    EXPECT_FALSE(SoundIsReady());
    EXPECT_EQ(backend.SoundBuffersAlive(), 0);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SoundStreamTest, TwelveSegmentsAt22050HzMake17616Bytes) {
  SoundCreate(window);
  EXPECT_EQ(SoundClear(), 0);
  EXPECT_EQ(backend.RecordedSound().size(), 17616u);
}

TEST_F(SoundStreamTest, EachFailedStepIsReportedOnceAndLeavesNoStream) {
  const char* const expected[] = {
      "DIRECTSOUND CREATE FAILED",      "DIRECTSOUND COOPERATIVELEVEL FAILED", "DIRECTSOUND CREATE PRIM BUFFER",
      "DIRECTSOUND SET PRIM FORMAT",    "DIRECTSOUND PRIM BUFFER PLAY",        "DIRECTSOUND CREATE TEMP BUFFER",
      "DIRECTSOUND TEMP BUFFER PLAY",
  };
  for (int step = 0; step < 7; ++step) {
    backend.ClearMessageBoxes();
    backend.failAudioStep = step;
    SoundCreate(window);
    EXPECT_EQ(Messages(), std::vector<std::string>{expected[step]}) << "step " << step;
    EXPECT_FALSE(SoundIsReady());
    EXPECT_EQ(backend.SoundBuffersAlive(), 0) << "step " << step;
    // Silent from here on: writes succeed without effect.
    EXPECT_EQ(WriteNumberedFrame(1), 0);
    EXPECT_TRUE(backend.RecordedSound().empty());
    EXPECT_EQ(SoundClear(), 1);
  }
}

TEST_F(SoundStreamTest, DisabledSoundCreatesNothing) {
  soundSettings.enabled = false;
  SoundCreate(window);
  EXPECT_EQ(Messages(), std::vector<std::string>{"NO SOUND ENABLED"});
  EXPECT_FALSE(SoundIsReady());
  EXPECT_EQ(backend.SoundBuffersAlive(), 0);

  // Without a window nothing is attempted and nothing is said.
  soundSettings.enabled = true;
  backend.ClearMessageBoxes();
  SoundCreate(host::kNoWindow);
  EXPECT_FALSE(SoundIsReady());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SoundStreamTest, FramesFillSegmentsInTurnAndWrap) {
  SoundSetRate(960);  // 16 samples per frame
  SoundSetSegments(3);
  SoundCreate(window);
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(WriteNumberedFrame(frame), 0);
  EXPECT_EQ(backend.Segments(), (std::vector<int>{0, 1, 2, 0, 1}));
  ASSERT_EQ(backend.RecordedSound().size(), 5u * 16 * 4);
  for (int frame = 0; frame < 5; ++frame) {
    for (int i : {0, 15}) {
      EXPECT_EQ(RecordedPair(static_cast<std::size_t>(16 * frame + i)),
                std::make_pair(1000 * frame + i, -(1000 * frame + i)));
    }
  }
  const std::size_t before = backend.RecordedSound().size();
  SoundClear();
  EXPECT_EQ(backend.RecordedSound().size() - before, 3u * 16 * 4);
  for (std::size_t i = before; i < backend.RecordedSound().size(); ++i) ASSERT_EQ(backend.RecordedSound()[i], 0);

  // A frame without buffers keeps the segment's bytes but still moves on.
  backend.offsets.clear();
  SoundWriteFrame(nullptr);
  EXPECT_EQ(WriteNumberedFrame(9), 0);
  EXPECT_EQ(backend.Segments(), (std::vector<int>{2, 0}));
  EXPECT_EQ(RecordedPair((backend.RecordedSound().size() / 4) - 16), std::make_pair(9000, -9000));
}

TEST_F(SoundStreamTest, FailedLockDropsTheFrameAndKeepsTheIndex) {
  SoundSetRate(960);
  SoundSetSegments(4);
  SoundCreate(window);
  WriteNumberedFrame(0);
  backend.failAudioLock = true;
  EXPECT_EQ(WriteNumberedFrame(1), 1);
  EXPECT_EQ(SoundClear(), 0);
  EXPECT_EQ(backend.RecordedSound().size(), 16u * 4);
  backend.failAudioLock = false;
  for (int frame = 2; frame <= 5; ++frame) WriteNumberedFrame(frame);
  EXPECT_EQ(backend.Segments(), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(SoundStreamTest, StoppedStreamStillTakesFrames) {
  SoundSetRate(960);
  SoundCreate(window);
  SoundStop();
  EXPECT_FALSE(backend.SoundPlaying());
  EXPECT_EQ(WriteNumberedFrame(1), 0);
  EXPECT_EQ(backend.RecordedSound().size(), 16u * 4);
  SoundPlay();
  EXPECT_TRUE(backend.SoundPlaying());
}

TEST_F(SoundStreamTest, RecreatedStreamKeepsItsPlaceWithinTheNewBuffer) {
  SoundSetRate(960);
  SoundSetSegments(8);
  SoundCreate(window);
  for (int frame = 0; frame < 6; ++frame) WriteNumberedFrame(frame);  // index 6
  SoundRelease();
  SoundSetSegments(4);
  SoundCreate(window);
  // Index 6 of 8 becomes 2 of 4: every frame is still written.
  backend.offsets.clear();
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(WriteNumberedFrame(frame), 0);
  EXPECT_EQ(backend.Segments(), (std::vector<int>{2, 3, 0, 1}));

  // A setting changed without a re-creation waits for the next one: the
  // buffer keeps its four segments and every frame still lands.
  SoundSetSegments(24);
  backend.offsets.clear();
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(WriteNumberedFrame(frame), 0);
  EXPECT_EQ(backend.Segments(), (std::vector<int>{2, 3, 0, 1, 2}));
  const std::size_t before = backend.RecordedSound().size();
  SoundClear();
  EXPECT_EQ(backend.RecordedSound().size() - before, 4u * 16 * 4);
}

// ---- the Genesis glue

// The Genesis's frame reaches the stream as the driver hands it over: both
// sides, as many samples as a segment holds.
TEST_F(SoundStreamTest, GenesisFrameMixesFmAndPsgOnBothSides) {
  SoundCreate(window);
  auto sound = std::make_unique<GenesisSound>();
  GenesisSoundInit(*sound, soundSettings.rate);
  EXPECT_EQ(sound->psg.updateStep, 6459u) << "the PSG runs at the console's 3.58 MHz";
  EXPECT_EQ(Ym2612Read(sound->fm, 0), 0);
  // The DAC held at 0x80 + 78, which comes out as 78 x 64 = 4992, and the
  // PSG's tone 0 held high at full volume.
  Ym2612Write(sound->fm, 0, 0x2B);
  Ym2612Write(sound->fm, 1, 0x80);
  Ym2612Write(sound->fm, 0, 0x2A);
  Ym2612Write(sound->fm, 1, 0x80 + 78);
  PsgState& psg = sound->psg;
  psg.volume[0] = 10922;
  psg.output[0] = 1;
  psg.count[0] = psg.period[0] = 1000 * 0x10000;
  GenesisSoundRender(*sound);
  const std::int16_t* l = sound->left;
  const std::int16_t* r = sound->right;
  for (int i = 0; i < 367; ++i) {
    ASSERT_EQ(l[i], 4992 + 10922) << i;
    ASSERT_EQ(r[i], 4992 + 10922) << i;
  }
  const std::int16_t* const buffers[2] = {sound->left, sound->right};
  SoundWriteFrame(buffers);
  ASSERT_EQ(backend.RecordedSound().size(), 367u * 4);
  EXPECT_EQ(RecordedPair(100), std::make_pair(4992 + 10922, 4992 + 10922));

  // A loud PSG sample on a loud FM sample saturates: DAC 127 x 64 = 8128
  // and three PSG tones at full volume for 32766.
  Ym2612Write(sound->fm, 1, 0xFF);
  for (int c = 1; c < 3; ++c) {
    psg.volume[c] = 10922;
    psg.output[c] = 1;
    psg.count[c] = psg.period[c] = 1000 * 0x10000;
  }
  GenesisSoundRender(*sound);
  EXPECT_EQ(sound->left[10], 32767);
  EXPECT_EQ(sound->right[10], 32767);
}

// What is written to the chips during a frame is heard from its moment on:
// the frame is rendered up to each write.
TEST_F(SoundStreamTest, GenesisWritesTakeEffectAtTheirMomentInTheFrame) {
  auto sound = std::make_unique<GenesisSound>();
  GenesisSoundInit(*sound, 22050);
  fm::Ym2612State& fm = sound->fm;
  Ym2612Write(fm, 0, 0x2B);
  Ym2612Write(fm, 1, 0x80);
  Ym2612Write(fm, 0, 0x2A);
  Ym2612Write(fm, 1, 0x80 + 10);
  GenesisSoundCatchUp(*sound, 1, 4);  // a quarter of the frame: samples 0-90
  Ym2612Write(fm, 1, 0x80 + 20);
  GenesisSoundCatchUp(*sound, 1, 8);  // earlier than what is rendered: nothing happens
  GenesisSoundCatchUp(*sound, 3, 4);  // up to sample 275
  Ym2612Write(fm, 1, 0x80 + 30);
  GenesisSoundRender(*sound);
  const std::int16_t* l = sound->left;
  EXPECT_EQ(l[0], 10 * 64);
  EXPECT_EQ(l[90], 10 * 64);
  EXPECT_EQ(l[91], 20 * 64);
  EXPECT_EQ(l[274], 20 * 64);
  EXPECT_EQ(l[275], 30 * 64);
  EXPECT_EQ(l[366], 30 * 64);
  // The next frame starts at its first sample, with the chips as they stand.
  GenesisSoundCatchUp(*sound, 1, 2);
  Ym2612Write(fm, 1, 0x80 + 40);
  GenesisSoundRender(*sound);
  EXPECT_EQ(l[182], 30 * 64);
  EXPECT_EQ(l[183], 40 * 64);
}

// Written through the glue with their moments, DAC samples (queued for
// their sample) and other registers (rendered up to) keep their order.
TEST_F(SoundStreamTest, GenesisFmWritesAtTheirMoments) {
  auto sound = std::make_unique<GenesisSound>();
  GenesisSoundInit(*sound, 22050);
  GenesisSound& g = *sound;
  GenesisSoundFmWrite(g, 0, 4, 0, 0x2B);
  GenesisSoundFmWrite(g, 0, 4, 1, 0x80);  // DAC on
  GenesisSoundFmWrite(g, 0, 4, 0, 0x2A);
  GenesisSoundFmWrite(g, 0, 4, 1, 0x80 + 10);
  GenesisSoundFmWrite(g, 1, 4, 1, 0x80 + 20);  // sample 91
  GenesisSoundFmWrite(g, 2, 4, 2, 0xB6);       // sample 183: channel 6 (the DAC) to the left only
  GenesisSoundFmWrite(g, 2, 4, 3, 0x80);
  GenesisSoundFmWrite(g, 3, 4, 1, 0x80 + 30);  // sample 275
  GenesisSoundRender(g);
  const std::int16_t* l = g.left;
  const std::int16_t* r = g.right;
  struct Expect {
    int sample, left, right;
  };
  for (const Expect& e : {Expect{0, 640, 640}, Expect{90, 640, 640}, Expect{91, 1280, 1280}, Expect{182, 1280, 1280},
                          Expect{183, 1280, 0}, Expect{274, 1280, 0}, Expect{275, 1920, 0}, Expect{366, 1920, 0}}) {
    EXPECT_EQ(l[e.sample], e.left) << e.sample;
    EXPECT_EQ(r[e.sample], e.right) << e.sample;
  }
  // A sample written once the whole frame is rendered starts the next one.
  GenesisSoundCatchUp(g, 4, 4);
  GenesisSoundFmWrite(g, 4, 4, 1, 0x80 + 40);
  GenesisSoundRender(g);
  GenesisSoundRender(g);
  EXPECT_EQ(l[0], 2560);
}

TEST_F(SoundStreamTest, GenesisFrameLengthFollowsTheRate) {
  SoundSetRate(8192);
  SoundCreate(window);
  auto sound = std::make_unique<GenesisSound>();
  GenesisSoundInit(*sound, soundSettings.rate);
  EXPECT_EQ(sound->samplesPerFrame, 136);
  EXPECT_EQ(sound->fm.rate, 8192);
  GenesisSoundRender(*sound);
  const std::int16_t* const buffers[2] = {sound->left, sound->right};
  SoundWriteFrame(buffers);
  EXPECT_EQ(backend.RecordedSound().size(), 136u * 4);
}

}  // namespace
