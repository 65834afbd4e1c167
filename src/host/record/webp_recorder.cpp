/*
 * Encodes the screens shown as lossless frames of an animated WebP. A screen goes through the
 * timeline, which hands it to add with its start in milliseconds; add scales it on the caller's
 * thread and queues the encoding on the worker. open has to succeed before a screen is shown,
 * since it makes the scaler and the encoder. A failure while encoding is kept in failure_ and
 * comes out only in finish, which waits for the worker, assembles the animation and writes the
 * file.
 */
#include "host/record/webp_recorder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <ostream>

#include "host/common/presentation.h"
#include "host/record/recorder.h"

namespace host {

using machine::Cycles;

AnimatedWebp::AnimatedWebp()
    : timeline_(1000, MIN_WEBP_DURATION_MS,
                [this](const IndexedScreen& screen, long start) { return add(screen, start); }) {}

AnimatedWebp::~AnimatedWebp() {
    // Queued jobs still use the encoder, so they have to be over before it is deleted.
    encoder_thread_.wait();
    if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
}

Result<void> AnimatedWebp::open(const std::string& path, OutputSize size) {
    auto file = OutputFile::create(path);
    if (!file) return std::move(file).fault();
    file_ = std::move(*file);
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        return Fault{path, "cannot be written: libwebp is not the version it was built with"};
    options.anim_params.loop_count = 0;  // for ever
    // Each frame against the one before only: no key frames, which would cost a
    // whole picture each.
    options.kmax = 0;
    options.allow_mixed = 0;
    options.minimize_size = 0;
    encoder_ = WebPAnimEncoderNew(size.width, size.height, &options);
    if (encoder_ == nullptr)
        return Fault{path, "cannot be written: libwebp cannot make an animation of that size"};
    scaler_.emplace(size);
    return done();
}

bool AnimatedWebp::add(const IndexedScreen& screen, long start_ms) {
    // A screen can differ in values and colours and still look the same; it makes no frame, and
    // the false tells the timeline so.
    if (previous_ && changed_rectangle(*previous_, screen).empty()) return false;
    previous_ = screen;
    machine::Frame rgba;
    screen.render(rgba);
    const OutputSize size = scaler_->size();
    std::vector<uint32_t> picture(static_cast<size_t>(size.width) * size.height);
    scaler_->scale_rows(rgba, 0, machine::SCREEN_HEIGHT, picture);
    ++frames_;
    // The job owns its picture, so the caller can go on to the next screen while this one is
    // encoded.
    encoder_thread_.run(
        [this, picture = std::move(picture), start_ms] { encode(picture, start_ms); });
    return true;
}

void AnimatedWebp::encode(std::span<const uint32_t> picture, long start_ms) {
    // Once a frame has failed the later ones are skipped, which keeps the first message.
    if (!failure_.empty()) return;
    const OutputSize size = scaler_->size();
    WebPConfig config;
    WebPPicture frame;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 0) ||
        !WebPPictureInit(&frame)) {
        failure_ = "libwebp is not the version it was built with";
        return;
    }
    frame.use_argb = 1;
    frame.width = size.width;
    frame.height = size.height;
    if (!WebPPictureImportRGBA(&frame, reinterpret_cast<const uint8_t*>(picture.data()),
                               size.width * 4) ||
        !WebPAnimEncoderAdd(encoder_, &frame, static_cast<int>(start_ms), &config)) {
        failure_ = WebPAnimEncoderGetError(encoder_);
        if (failure_.empty()) failure_ = "libwebp ran out of memory";
    }
    WebPPictureFree(&frame);
}

Result<void> AnimatedWebp::finish(Cycles end) {
    const long end_ms = timeline_.finish(end);
    // From here on this thread may use the encoder and failure_, as no job is left running.
    encoder_thread_.wait();
    WebPData data;
    WebPDataInit(&data);
    // A null frame adds no picture: it gives libwebp the end time, from which the last frame gets
    // its duration.
    if (failure_.empty() &&
        (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(end_ms), nullptr) ||
         !WebPAnimEncoderAssemble(encoder_, &data)))
        failure_ = WebPAnimEncoderGetError(encoder_);
    if (failure_.empty()) {
        file_->write(data.bytes, data.size);
    } else {
        file_->fail(failure_);
    }
    WebPDataClear(&data);
    auto written = file_->commit();
    file_.reset();
    return written;
}

Result<Recording, Faults> record_webp(machine::Machine& machine, const std::string& path,
                                      const RecordWindow& window, OutputSize size) {
    return record_changes<AnimatedWebp>(machine, path, window, size);
}

}  // namespace host
