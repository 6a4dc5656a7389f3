#include "app/TextLoad.h"

#include "app/LineFeed.h"
#include "common/TextFile.h"

#include <sys/stat.h>

namespace {

// The lines of the file, each one to the feed as soon as it is complete.
class FeedSink : public LineSink {
public:
    FeedSink(FlowHost& host, LineFeed& feed, int64_t size)
        : host_(host), feed_(feed), size_(size) {}

    void chars(const char* data, qsizetype n) override {
        current_.append(data, n);
        if (!inRun_) {
            read_ += n;
            step(); // a long line is read in many blocks
        }
    }
    void lineEnd() override {
        feed_.add(current_);
        current_ = QByteArray();
        step();
    }
    LineRun wholeLines(const char* data, qsizetype n) override {
        inRun_ = true;
        const LineRun run = LineSink::wholeLines(data, n);
        inRun_ = false;
        read_ += n;
        return run;
    }
    bool stopped() const override { return stopped_; }

private:
    void step() {
        if (stopped_)
            return;
        if (size_ > 0)
            host_.setProgress(int(read_ * 100 / size_));
        stopped_ = !feed_.pumpWhenDue();
    }

    FlowHost& host_;
    LineFeed& feed_;
    int64_t size_;
    int64_t read_ = 0;
    bool inRun_ = false;
    bool stopped_ = false;
    QByteArray current_;
};

} // namespace

TextLoad loadTextInto(FlowHost& host, int fd, const QString& path, ExtractionStop& stop,
                      QString* error) {
    struct stat st {};
    const int64_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    host.centerProgress();
    host.showProgress();
    stop.clear();
    host.lockForExtraction(true);
    host.clearLines();

    TextLoad load;
    LineFeed feed(host, stop);
    FeedSink sink(host, feed, size);
    LineSplitter splitter(sink);
    if (!readTextFile(fd, path, splitter, error)) {
        load.result = TextLoad::Failed;
    } else if (sink.stopped()) {
        load.result = TextLoad::Stopped;
    } else {
        load.endsWithBreak = splitter.finish();
        load.result = feed.finish() ? TextLoad::Loaded : TextLoad::Stopped;
    }
    if (load.result == TextLoad::Stopped)
        host.beep();
    if (load.result != TextLoad::Loaded)
        host.clearLines();
    host.closeProgress();
    host.lockForExtraction(false);
    stop.request();
    return load;
}
