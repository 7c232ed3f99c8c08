/*
 * Plays a video from an archive by loading the whole file into memory, letting FFmpeg read it
 * through two callbacks, and decoding only as far as the play clock demands. Open builds the chain
 * of reader, demuxer, decoder and pixel buffers, and Close takes it down again from any half-built
 * state. NewFrame compares the clock with the last decoded timestamp, pulls frames through
 * DecodeOne and Convert, and hands out the pixel buffer they share. The second half goes the other
 * way: it paints frames, turns them into YUV and encodes them into an ASF file.
 */
#include "OrvaneMedia.h"
#include "Win32Float.h"

#include "Win32Compat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace NOrvane::Media {

namespace {

// The file's bytes behind a reading context of libavformat.
struct SMemory {
    std::vector<std::uint8_t> bytes;
    // Stays between 0 and the number of bytes: SeekPacket refuses anything else and ReadPacket
    // moves it by no more than what is left.
    std::int64_t pos = 0;
};

// Gives what is left, up to size, and then AVERROR_EOF, as libavformat does not take 0 for the
// end. With 10000 bytes and requests of 4096 it returns 4096, 4096, 1808 and then the end.
int ReadPacket(void* opaque, std::uint8_t* buf, int size)
{
    auto* m = static_cast<SMemory*>(opaque);
    const std::int64_t left = static_cast<std::int64_t>(m->bytes.size()) - m->pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::int64_t>(left, size));
    std::memcpy(buf, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}

std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence)
{
    auto* m = static_cast<SMemory*>(opaque);
    const auto size = static_cast<std::int64_t>(m->bytes.size());
    // A question about the size, not a move: the position must stay where it is.
    if (whence & AVSEEK_SIZE)
        return size;
    std::int64_t to = offset;
    // AVSEEK_FORCE may be added to the whence value as a flag and has to be masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        to = offset;
        break;
    case SEEK_CUR:
        to = m->pos + offset;
        break;
    case SEEK_END:
        to = size + offset;
        break;
    default:
        return -1;
    }
    // A seek to exactly the end is allowed; the next read then reports the end of the file.
    if (to < 0 || to > size)
        return -1;
    m->pos = to;
    return to;
}

class CPlayer final : public ITextureVideoPlayer {
public:
    explicit CPlayer(arc_container archive) : m_archive(archive) {}
    ~CPlayer() override { Close(); }

    bool Open(const char* name) override
    {
        Close();
        if (!name || !ReadAll(name))
            return false;
        // FFmpeg's own arithmetic (stream probing, frame rates) runs with masked floating-point
        // exceptions, and its decoding threads start with that mask.
        const NWin32::CMaskedFloatTraps masked;
        constexpr int kBuffer = 4096;
        // The context takes this buffer over and libavformat may replace it, so Close frees
        // m_io->buffer and no pointer to this one is kept.
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
        m_io = avio_alloc_context(buffer, kBuffer, 0, &m_memory, ReadPacket, nullptr, SeekPacket);
        m_format = avformat_alloc_context();
        if (!m_io || !m_format) {
            Close();
            return false;
        }
        // Setting pb before the open makes libavformat use the memory reader. It then leaves the
        // context to its owner, which is why Close frees m_io separately.
        m_format->pb = m_io;
        if (avformat_open_input(&m_format, nullptr, nullptr, nullptr) < 0) {
            m_format = nullptr;  // freed by the failed open
            Close();
            return false;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0) {
            Close();
            return false;
        }
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream < 0) {
            Close();
            return false;
        }
        AVStream* s = m_format->streams[m_stream];
        const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
        m_codec = codec ? avcodec_alloc_context3(codec) : nullptr;
        // The limit of 4096 a side holds the pixel buffer to 4096 x 4096 x 4 bytes, 64 MiB,
        // whatever size the file claims.
        if (!m_codec || avcodec_parameters_to_context(m_codec, s->codecpar) < 0 ||
            avcodec_open2(m_codec, codec, nullptr) < 0 || m_codec->width <= 0 || m_codec->height <= 0 ||
            m_codec->width > 4096 || m_codec->height > 4096) {
            Close();
            return false;
        }
        m_width = m_codec->width;
        m_height = m_codec->height;
        // Milliseconds per timestamp tick: a time base of 1/1000 gives 1.0, one of 1/90000 about
        // 0.011.
        m_timeBase = av_q2d(s->time_base) * 1000.0;
        const AVRational rate = av_guess_frame_rate(m_format, s, nullptr);
        // A rate of 30000/1001 gives 1000 x 1001 / 30000, about 33.37 ms a frame.
        m_frameMs = rate.num > 0 ? 1000.0 * rate.den / rate.num : 40.0;
        // The stream's duration is in its own ticks, the container's in microseconds. With
        // neither, the length stays 0 and EndReached goes by the last decoded frame.
        if (s->duration > 0)
            m_length = static_cast<double>(s->duration) * m_timeBase;
        else if (m_format->duration > 0)
            m_length = static_cast<double>(m_format->duration) / 1000.0;
        m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0);
        // The converter writes whole blocks of pixels past a row's end, so it gets rows padded to
        // 64 bytes and the frame is copied out row by row.
        m_convertedStride =
            av_image_alloc(m_converted, m_convertedLines, m_width, m_height + 1, AV_PIX_FMT_BGRA, 64) < 0
                ? 0
                : m_convertedLines[0];
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_frame || !m_packet || m_convertedStride <= 0) {
            Close();
            return false;
        }
        // CountFrames reads with m_packet and flushes m_codec, so this has to come after both
        // exist. A stream count that is missing, or 2^24 or more, is replaced by counting packets.
        m_frameCount = s->nb_frames > 0 && s->nb_frames < (1 << 24) ? static_cast<int>(s->nb_frames) : CountFrames();
        return true;
    }

    // Also runs at the start of Open and on its failures, so any member may still be null; the
    // FFmpeg calls here accept that, and the pointers are null again afterwards.
    void Close() override
    {
        sws_freeContext(m_sws);
        m_sws = nullptr;
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        av_freep(&m_converted[0]);
        m_convertedStride = 0;
        avcodec_free_context(&m_codec);
        // The demuxer reads through m_io, and m_io through m_memory, so they go in that order.
        if (m_format)
            avformat_close_input(&m_format);
        if (m_io) {
            // avio_context_free does not free the buffer, so it goes first, while the context
            // still points to it.
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        m_memory = SMemory{};
        m_stream = -1;
        m_width = m_height = 0;
        m_length = 0;
        m_frameCount = 0;
        m_playing = m_paused = m_eof = false;
        m_shownPts = m_lastPts = -1.0;
        m_base = 0;
    }

    // Works only for a player made with new, as TextureVideoPlayer does; the pointer is dead
    // afterwards.
    void Destroy() override { delete this; }

    // Starts the clock from m_base, so after Pause or Stop the video goes on from where it was.
    // Going back to the beginning takes a Seek.
    void Play() override
    {
        if (!m_codec)
            return;
        m_start = timeGetTime();
        m_playing = true;
        m_paused = false;
    }
    void Stop() override
    {
        // Position has to be read before m_playing is cleared, because it counts the running time
        // only while playing.
        m_base = Position();
        m_playing = false;
    }
    void Pause() override
    {
        if (!m_playing || m_paused)
            return;
        m_base = Position();
        m_paused = true;
    }
    // Moves both the file and the clock, and leaves the playing and paused states as they are.
    void Seek(double ms) override
    {
        if (!m_codec)
            return;
        ms = std::max(0.0, ms);
        // Lands on a key frame at or before the wanted time; NewFrame then decodes forward from
        // there to the frame that is due.
        av_seek_frame(m_format, m_stream, static_cast<std::int64_t>(ms / m_timeBase), AVSEEK_FLAG_BACKWARD);
        // Drops frames decoded from the old place and lets a decoder that was drained at the end
        // take packets again.
        avcodec_flush_buffers(m_codec);
        m_eof = false;
        // With no last frame, the next NewFrame decodes at least one, even while paused.
        m_shownPts = m_lastPts = -1.0;
        m_base = ms;
        m_start = timeGetTime();
    }
    double Position() const override
    {
        if (!m_playing || m_paused)
            return m_base;
        // The unsigned 32-bit difference stays right when timeGetTime wraps: from 0xFFFFFFF0 to
        // 0x10 is 32 ms.
        return m_base + static_cast<double>(static_cast<DWORD>(timeGetTime() - m_start));
    }
    double Length() const override { return m_length; }
    double FrameMs() const override { return m_frameMs; }
    int FrameCount() const override { return m_frameCount; }
    bool VideoSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
        return m_codec != nullptr;
    }
    bool TextureSize(int& width, int& height) const override { return VideoSize(width, height); }

    // Decodes every frame up to the present but hands out just the newest, so a slow caller skips
    // pictures and stays in time. With 40 ms frames, the last at 80 and the clock at 130, it
    // decodes the one at 120 (80 + 40 <= 130) and stops, since 160 is still ahead.
    bool NewFrame(FrameDesc& frame) override
    {
        if (!m_codec)
            return false;
        const double now = Position();
        bool fresh = false;
        // Decode up to the frame due now.
        while (!m_eof && (m_lastPts < 0 || m_lastPts + m_frameMs <= now)) {
            // A frame decoded earlier in this loop is still handed out when the stream ends or
            // fails here.
            if (!DecodeOne())
                break;
            fresh = true;
        }
        if (!fresh || m_lastPts == m_shownPts)
            return false;
        m_shownPts = m_lastPts;
        // Points into m_pixels, which the next decoded frame overwrites.
        frame.data = m_pixels.data();
        frame.bytes = static_cast<std::uint32_t>(m_pixels.size());
        return true;
    }

    bool EndReached() const override
    {
        if (!m_codec)
            return false;
        // Without a known length the end is unknown (-1) until the decoder has run dry; then it is
        // one frame after the last, so 1960 + 40 = 2000 ms.
        const double end = m_length > 0 ? m_length : (m_eof ? m_lastPts + m_frameMs : -1.0);
        return end >= 0 && Position() >= end;
    }

private:
    // The video packets of the file (it is in memory), then back to the start.
    int CountFrames()
    {
        // Takes each video packet for one frame, without decoding any.
        int count = 0;
        while (count < (1 << 24) && av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_stream)
                ++count;
            av_packet_unref(m_packet);
        }
        // The count has read the file to its end; without going back, the first NewFrame would
        // find nothing to decode.
        av_seek_frame(m_format, m_stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_codec);
        return count;
    }

    // The archive file is held only while it is copied. An empty file or a short read counts as a
    // failure.
    bool ReadAll(const char* name)
    {
        const arc_file f = arc_CreateFile(m_archive, name);
        if (!f)
            return false;
        m_memory.bytes.resize(arc_FileLength(f));
        const std::uint32_t n = m_memory.bytes.empty() ? 0
                                                       : arc_Read(f, m_memory.bytes.data(),
                                                                  static_cast<std::uint32_t>(m_memory.bytes.size()));
        arc_ReleaseFile(f);
        return n == m_memory.bytes.size() && n > 0;
    }

    // One decoded frame into the pixels; false at the end of the stream.
    bool DecodeOne()
    {
        const NWin32::CMaskedFloatTraps masked;
        // Asks the decoder for a frame first and feeds it a packet only when it wants more, since
        // one packet may give no frame at once and buffered frames have to come out before new
        // input.
        for (;;) {
            const int got = avcodec_receive_frame(m_codec, m_frame);
            if (got == 0) {
                Convert();
                const std::int64_t pts = m_frame->best_effort_timestamp;
                // A frame without a timestamp is placed one frame time after the one before: 80
                // becomes 120 at 40 ms a frame.
                m_lastPts = pts == AV_NOPTS_VALUE ? m_lastPts + m_frameMs : static_cast<double>(pts) * m_timeBase;
                return true;
            }
            if (got == AVERROR_EOF) {
                m_eof = true;
                return false;
            }
            // Other errors end this call without setting m_eof, so a later NewFrame tries to go
            // on.
            if (got != AVERROR(EAGAIN))
                return false;
            const int read = av_read_frame(m_format, m_packet);
            if (read < 0) {
                // The null packet makes the decoder give up the frames it holds back; after them
                // it answers AVERROR_EOF, which sets m_eof above.
                avcodec_send_packet(m_codec, nullptr);  // drain
                continue;
            }
            // Packets of other streams, such as sound, are read and dropped; each packet is
            // released either way.
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
        }
    }

    // Scales to the size found in Open, so m_pixels keeps its size even if the stream changes its
    // own. BGRA bytes read as 0xAARRGGBB on a little-endian machine. On failure the previous
    // picture stays.
    void Convert()
    {
        // Reuses the converter while size and format stay the same and replaces it when they
        // change.
        m_sws =
            sws_getCachedContext(m_sws, m_frame->width, m_frame->height, static_cast<AVPixelFormat>(m_frame->format),
                                 m_width, m_height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!m_sws)
            return;
        if (sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, m_converted, m_convertedLines) <= 0)
            return;
        const auto row = static_cast<std::size_t>(m_width) * 4;
        // At 100 pixels wide a row is 400 bytes but lies 448 apart in the converted image; the
        // copy closes that gap.
        for (int y = 0; y < m_height; ++y)
            std::memcpy(m_pixels.data() + static_cast<std::size_t>(y) * row,
                        m_converted[0] + static_cast<std::ptrdiff_t>(y) * m_convertedStride, row);
    }

    arc_container m_archive;
    SMemory m_memory;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
    int m_stream = -1;
    int m_width = 0;
    int m_height = 0;
    double m_timeBase = 1.0;
    double m_frameMs = 40.0;
    double m_length = 0;
    int m_frameCount = 0;
    std::vector<std::uint8_t> m_pixels;
    std::uint8_t* m_converted[4] = {};
    int m_convertedLines[4] = {};
    int m_convertedStride = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_eof = false;
    // Timestamps in ms of the last frame decoded and, below, of the last one handed out; -1 means
    // none since Open or Seek.
    double m_lastPts = -1.0;
    double m_shownPts = -1.0;
    // The play position in ms at the last Pause, Stop or Seek; while playing, the time since
    // m_start is added to it.
    double m_base = 0;
    DWORD m_start = 0;
};

}  // namespace

// The caller owns the player and ends it with Destroy. No file is touched before Open.
ITextureVideoPlayer* TextureVideoPlayer(arc_container archive)
{
    return new CPlayer(archive);
}

// Each stage runs only while ok holds, and the clean-up at the end runs for them all, so a new
// step must set ok on failure and not return early.
bool WriteVideo(const std::string& path, int width, int height, int frames, int fps, const FramePainter& paint)
{
    if (width <= 0 || height <= 0 || frames <= 0 || fps <= 0 || !paint)
        return false;
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "asf", path.c_str()) < 0 || !out)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    AVStream* stream = codec ? avformat_new_stream(out, nullptr) : nullptr;
    AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = stream && enc && frame && packet;
    if (ok) {
        enc->width = width;
        enc->height = height;
        enc->time_base = AVRational{1, fps};
        enc->framerate = AVRational{fps, 1};
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        // Makes each frame a key frame, so a seek need not decode earlier frames first.
        enc->gop_size = 1;
        // Half a bit a pixel keeps a painted picture's edges; small videos get 400 kbit/s.
        enc->bit_rate = std::max<std::int64_t>(400000, std::int64_t{width} * height * fps / 2);
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
        // Only a wish: avformat_write_header may choose another time base, so drain converts every
        // timestamp.
        stream->time_base = enc->time_base;
    }
    if (ok)
        ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    // Sends one frame, or null to empty the encoder at the end, and writes the packets that are
    // ready. In a stream that counts milliseconds, frame 25 at 25 frames a second gets the
    // timestamp 1000.
    auto drain = [&](AVFrame* f) {
        if (avcodec_send_frame(enc, f) < 0)
            return false;
        while (avcodec_receive_packet(enc, packet) == 0) {
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0)
                return false;
        }
        return true;
    };
    if (ok) {
        frame->format = enc->pix_fmt;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> pixels;
    for (int i = 0; ok && i < frames; ++i) {
        // Painters start from opaque black, so pixels they leave alone do not show the frame
        // before.
        pixels.assign(count, 0xFF000000u);
        paint(i, pixels);
        // The painter could resize the vector, so its size is checked before it is indexed. The
        // encoder may still hold the last frame's buffer; av_frame_make_writable then gives this
        // one its own.
        ok = pixels.size() == count && av_frame_make_writable(frame) >= 0;
        // RGB to YUV (BT.601, studio range); each chroma sample is the mean of its 2 x 2 pixels.
        const auto rgb = [&pixels, width](int x, int y, int& r, int& g, int& b) {
            const std::uint32_t p =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            r = static_cast<int>((p >> 16) & 0xFF);
            g = static_cast<int>((p >> 8) & 0xFF);
            b = static_cast<int>(p & 0xFF);
        };
        for (int y = 0; ok && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int r = 0, g = 0, b = 0;
                rgb(x, y, r, g, b);
                // White gives (220 x 255 + 128) / 256 + 16 = 235 and black 16, the two ends of the
                // studio range.
                frame->data[0][y * frame->linesize[0] + x] =
                    static_cast<std::uint8_t>(std::clamp((66 * r + 129 * g + 25 * b + 128) / 256 + 16, 0, 255));
            }
        // Half the size rounded up, so an odd last row or column gets its chroma too: 5 pixels
        // across need 3 samples.
        for (int y = 0; ok && y < (height + 1) / 2; ++y)
            for (int x = 0; x < (width + 1) / 2; ++x) {
                int sr = 0, sg = 0, sb = 0, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        if (2 * x + dx < width && 2 * y + dy < height) {
                            int r = 0, g = 0, b = 0;
                            rgb(2 * x + dx, 2 * y + dy, r, g, b);
                            sr += r;
                            sg += g;
                            sb += b;
                            ++n;
                        }
                // Divides by the pixels really inside the picture: at a width of 5 the last block
                // has one column, so n is 2, not 4. The first pixel of a block is always inside,
                // so n is never 0.
                const int r = sr / n, g = sg / n, b = sb / n;
                // The weights add up to 0, so any grey gives 128; full blue gives 112 + 128 = 240.
                frame->data[1][y * frame->linesize[1] + x] =
                    static_cast<std::uint8_t>(std::clamp((-38 * r - 74 * g + 112 * b + 128) / 256 + 128, 0, 255));
                frame->data[2][y * frame->linesize[2] + x] =
                    static_cast<std::uint8_t>(std::clamp((112 * r - 94 * g - 18 * b + 128) / 256 + 128, 0, 255));
            }
        // Counts in the encoder's time base of 1/fps, so the frame number is the timestamp.
        frame->pts = i;
        ok = ok && drain(frame);
    }
    // The encoder's held-back packets must be written before the trailer closes the file.
    if (ok)
        ok = drain(nullptr) && av_write_trailer(out) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    // The output file is closed while the context that holds its pointer still exists.
    if (out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

bool WriteTestVideo(const std::string& path, int width, int height, int frames, int fps, const std::uint32_t* colours,
                    int colourCount)
{
    if (!colours || colourCount <= 0)
        return false;
    // The painter keeps only the pointer to the colours, which is enough because it is not used
    // after WriteVideo returns.
    return WriteVideo(path, width, height, frames, fps, [colours, colourCount](int i, std::vector<std::uint32_t>& px) {
        std::fill(px.begin(), px.end(), colours[i % colourCount]);
    });
}

}  // namespace NOrvane::Media
