// The outputs of a run: the WAV file written as the sound plays (its header,
// pieces that split sample pairs, a FIFO, failures that keep the old file)
// and the PNG screenshot.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "frontend/frontend.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using quillon::frontend::WavHeader;
using quillon::frontend::WavRecorder;

class OutputsTest : public TempDirTest {};

// Byte i is (i*7+3) mod 256, so the data is deterministic and differs from byte to byte; for
// example i=0 gives 3 and i=37 gives 262-256=6.
std::vector<std::uint8_t> Samples(std::size_t bytes) {
  std::vector<std::uint8_t> samples(bytes);
  for (std::size_t i = 0; i < bytes; ++i) samples[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return samples;
}

// Writes samples at once; false with the reason.
bool WriteWav(const std::string& path, int rate, const std::vector<std::uint8_t>& samples, std::string& error) {
  WavRecorder recorder;
  if (!recorder.Open(path, error)) return false;
  recorder.Append(samples.data(), samples.size(), rate);
  return recorder.Finish(rate, error);
}

// Reads a little-endian 32-bit value. The top byte is cast to uint32 before the shift by 24 so it
// cannot overflow a signed int. For example, E8 03 00 00 reads as 1000.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The RIFF size is 36 plus the data bytes: 1036 = 0x040C. The byte rate is 22050*4 = 88200 =
// 0x015888, and the block align of 4 is two channels of two bytes each.
TEST_F(OutputsTest, WavHeaderDescribes16BitStereoPcm) {
  const auto h = WavHeader(22050, 1000);
  const std::vector<std::uint8_t> expected = {
      'R', 'I', 'F', 'F', 0x0C, 0x04, 0, 0,  'W', 'A', 'V', 'E',  // RIFF size 36 + 1000
      'f', 'm', 't', ' ', 16, 0, 0, 0,  1, 0,  2, 0,             // PCM, 2 channels
      0x22, 0x56, 0, 0,                                          // 22050 Hz
      0x88, 0x58, 0x01, 0,                                       // 88200 bytes per second
      4, 0, 16, 0,                                               // block align 4, 16 bits
      'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0,                      // 1000 bytes of data
  };
  EXPECT_EQ(std::vector<std::uint8_t>(h.begin(), h.end()), expected);
}

TEST_F(OutputsTest, WavWrittenPieceByPieceEqualsOneWrittenAtOnce) {
  // A pair is 4 bytes (left and right, 16 bits each), so 10002 bytes hold 2500 whole pairs and 2
  // leftover bytes.
  const auto samples = Samples(10002);  // a partial pair at the end is dropped
  std::string error;
  ASSERT_TRUE(WriteWav("whole.wav", 11025, samples, error)) << error;
  const auto whole = ReadAll("whole.wav");
  // Offsets 24 and 40 are the sample rate and the data size in the 44-byte layout checked above.
  ASSERT_EQ(whole.size(), quillon::frontend::kWavHeaderBytes + 10000);
  EXPECT_EQ(Get32(whole, 24), 11025u);
  EXPECT_EQ(Get32(whole, 40), 10000u);
  EXPECT_EQ(std::vector<std::uint8_t>(whole.begin() + 44, whole.end()),
            std::vector<std::uint8_t>(samples.begin(), samples.begin() + 10000));

  WavRecorder recorder;
  ASSERT_TRUE(recorder.Open("pieces.wav", error)) << error;
  // Pieces that split pairs: whole pairs go out, the rest waits for its end.
  for (std::size_t at = 0, piece = 1; at < samples.size(); at += piece, piece = piece % 7 + 1) {
    recorder.Append(samples.data() + at, std::min(piece, samples.size() - at), 11025);
  }
  // The result equals whole.wav, recorded at 11025, so the rate passed with the samples is the one
  // written, not the 22050 given here.
  ASSERT_TRUE(recorder.Finish(22050, error)) << error;  // the rate played wins over the default
  EXPECT_EQ(ReadAll("pieces.wav"), whole);
  EXPECT_EQ(Files(), (std::set<std::string>{"pieces.wav", "whole.wav"}));

  // A machine's frame of sound: its pairs as they lie in memory.
  const std::int16_t pairs[4] = {1, -1, 0x1234, -0x1234};
  // A recorder can be opened again for a new file after Finish.
  ASSERT_TRUE(recorder.Open("frame.wav", error));
  // Two pairs are four int16 values written little-endian: 1 becomes 01 00, -1 becomes FF FF,
  // 0x1234 becomes 34 12, and -0x1234 (0xEDCC) becomes CC ED.
  recorder.Append(quillon::Sound{pairs, 2}, 8192);
  ASSERT_TRUE(recorder.Finish(0, error)) << error;
  const auto frame = ReadAll("frame.wav");
  EXPECT_EQ(std::vector<std::uint8_t>(frame.begin() + 44, frame.end()),
            (std::vector<std::uint8_t>{1, 0, 0xFF, 0xFF, 0x34, 0x12, 0xCC, 0xED}));
}

// A FIFO cannot be rewound to fill in the sizes afterwards, so the header is written first with
// the RIFF size set to 0xFFFFFFFF, which means a data size of 0xFFFFFFFF-36.
TEST_F(OutputsTest, WavOnAFifoStartsWithAHeaderClaimingTheLargestSize) {
  ASSERT_EQ(::mkfifo("pipe.wav", 0600), 0);
  std::vector<std::uint8_t> received;
  // Opening a FIFO for writing blocks until a reader opens it, so the reader must run on its own
  // thread before Open.
  std::thread reader([&] { received = ReadAll("pipe.wav"); });
  WavRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open("pipe.wav", error)) << error;
  const auto samples = Samples(400);
  recorder.Append(samples.data(), samples.size(), 22050);
  EXPECT_TRUE(recorder.Finish(22050, error)) << error;
  // The thread is joined before `received` is checked, because only then is it complete.
  reader.join();
  const auto header = WavHeader(22050, 0xFFFFFFFFu - 36);
  ASSERT_EQ(received.size(), header.size() + samples.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), received.begin()));
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), received.begin() + header.size()));
}

TEST_F(OutputsTest, FailedWritesLeaveTheOldFileAlone) {
  WriteFile("keep.wav", {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'});
  std::string error;
  {
    // The braces limit the FileSizeLimit to this one write.
    FileSizeLimit limit(100);  // no room for the new file, as on a full disk
    EXPECT_FALSE(WriteWav("keep.wav", 22050, std::vector<std::uint8_t>(4000), error));
  }
  EXPECT_NE(error.find("keep.wav"), std::string::npos) << error;
  // The failed write leaves the existing bytes untouched.
  EXPECT_EQ(ReadAll("keep.wav"), (std::vector<std::uint8_t>{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
  EXPECT_FALSE(WriteWav("no/such/dir.wav", 22050, {}, error));
  // A zero rate with no samples fails and creates no file.
  EXPECT_FALSE(WriteWav("rate.wav", 0, {}, error));
  EXPECT_FALSE(fs::exists("rate.wav"));

  quillon::video::Frame frame;
  EXPECT_FALSE(quillon::frontend::WritePng("empty.png", frame, error));
  EXPECT_EQ(error, "no picture to write");
  // Neither failure leaves a file behind.
  EXPECT_EQ(Files(), std::set<std::string>{"keep.wav"});
}

TEST_F(OutputsTest, ScreenshotHoldsTheFramesColours) {
  quillon::video::Frame frame;
  frame.width = 3;
  frame.height = 2;
  // Pixels are 0xRRGGBB in row order, three per row; 0x123456 becomes bytes 12 34 56.
  frame.pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
  std::string error;
  ASSERT_TRUE(quillon::frontend::WritePng("shot.png", frame, error)) << error;
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, "shot.png"));
  // PNG_FORMAT_RGB makes libpng convert to 3 bytes per pixel whatever format was stored. A stride
  // of 0 and null background and colormap take libpng's defaults.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x12, 0x34, 0x56, 0xFF, 0xFF,
                                            0xFF}));
}

}  // namespace
