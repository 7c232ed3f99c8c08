// The media library's texture video player: a video file from the archives decoded frame by
// frame into 32-bit pixels (0xAARRGGBB) that its owner copies into a texture. The clock is
// timeGetTime, so tests drive the play position with the test clock. Decoding is FFmpeg's
// (libavformat, libavcodec, libswscale); any container and codec they read will do.
#pragma once

#include "OrvaneArchive.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NOrvane::Media {

struct FrameDesc {
    const std::uint8_t* data = nullptr;
    std::uint32_t bytes = 0;
};

class ITextureVideoPlayer {
public:
    // Opens the file of that name in the player's archive container (either slash); false
    // when it is missing or holds no video that can be decoded.
    virtual bool Open(const char* name) = 0;
    virtual void Close() = 0;
    // Frees the player.
    virtual void Destroy() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Seek(double ms) = 0;
    virtual double Position() const = 0;
    virtual double Length() const = 0;
    // How long one frame shows, in ms (the video's frame rate; 40 when it names none).
    virtual double FrameMs() const = 0;
    // The number of frames the file names (its stream's count, else from its length); 0 when none
    // is open.
    virtual int FrameCount() const = 0;
    virtual bool VideoSize(int& width, int& height) const = 0;
    // The size of the texture the frames need (the video's size).
    virtual bool TextureSize(int& width, int& height) const = 0;
    // True when a frame newer than the last one handed out is due; the descriptor then points
    // at width x height x 4 bytes that stay valid until the next call.
    virtual bool NewFrame(FrameDesc& frame) = 0;
    // True once the play position has passed the last frame.
    virtual bool EndReached() const = 0;

protected:
    virtual ~ITextureVideoPlayer() = default;
};

// A new player reading through the archive container.
ITextureVideoPlayer* TextureVideoPlayer(arc_container archive);

// Writes a ".wmv" video (Windows Media video in an ASF file) of the frames the painter gives:
// frame i (0 to frames - 1) as width x height pixels 0xAARRGGBB, rows top down; for the demo data
// and tests. False when it cannot be written (or a frame has the wrong number of pixels).
using FramePainter = std::function<void(int frame, std::vector<std::uint32_t>& pixels)>;
bool WriteVideo(const std::string& path, int width, int height, int frames, int fps, const FramePainter& paint);

// A short ".wmv" video of frames of one colour each, frame i in colours[i % count].
bool WriteTestVideo(const std::string& path, int width, int height, int frames, int fps, const std::uint32_t* colours,
                    int colourCount);

}  // namespace NOrvane::Media
