#include "MediaChapters.h"

#include <QFile>
#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace od {

namespace {

// value * aBase in milliseconds, rounded; -1 when there is none or it is past any media.
qint64 Milliseconds(int64_t aValue, AVRational aBase) {
  if (aValue == AV_NOPTS_VALUE || aBase.num <= 0 || aBase.den <= 0) return -1;
  const __int128 scaled = __int128(aValue) * aBase.num * 1000;
  const __int128 ms = (scaled + (scaled >= 0 ? aBase.den / 2 : -aBase.den / 2)) / aBase.den;
  if (ms < 0 || ms > (__int128(1) << 50)) return -1;
  return qint64(ms);
}

QString ErrorText(int aError) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(aError, text, sizeof text);
  return QString::fromUtf8(text);
}

int RefuseOpening(AVFormatContext* aContext, AVIOContext**, const char*, int, AVDictionary**) {
  *static_cast<bool*>(aContext->opaque) = true;
  return AVERROR(EPERM);
}

} // namespace

bool LooksLikeMedia(const QByteArray& aHead) {
  if (aHead.startsWith("\xFF\xFE") || aHead.startsWith("\xFE\xFF")) return false;
  return aHead.contains('\0');
}

bool ReadMediaChapters(const QString& aPath, QList<TChapter>& aChapters, QString& aContainer,
                       QString& aWhy) {
  aChapters.clear();
  // FFmpeg speaks on the error output of whoever calls it; mmrk says what matters itself.
  av_log_set_level(AV_LOG_QUIET);
  // The file itself and nothing it may name: the file is opened here, with no protocol but
  // "file" ("file:" keeps a name holding ":" from being taken for another), and every opening a
  // demuxer asks for is refused. An HLS list with a NUL in it would otherwise open the files it
  // names, and a pipe among them would hold mmrk for ever.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const QByteArray url = "file:" + QFile::encodeName(aPath);
  AVIOContext* io = nullptr;
  const int readable = avio_open2(&io, url.constData(), AVIO_FLAG_READ, nullptr, &options);
  av_dict_free(&options);
  if (readable < 0) {
    aWhy = QStringLiteral("FFmpeg cannot open it (%1)").arg(ErrorText(readable));
    return false;
  }
  AVFormatContext* context = avformat_alloc_context();
  if (!context) {
    avio_closep(&io);
    aWhy = QStringLiteral("FFmpeg has no memory for it");
    return false;
  }
  bool named = false; // whether the file named another one
  context->pb = io;
  context->flags |= AVFMT_FLAG_CUSTOM_IO;
  context->opaque = &named;
  context->io_open = RefuseOpening;
  const int opened = avformat_open_input(&context, url.constData(), nullptr, nullptr);
  if (opened < 0) {
    // avformat_open_input has freed the context, and left the file to its opener.
    avio_closep(&io);
    aWhy = named ? QStringLiteral("it names other files to be read with it, and mmrk reads the "
                                  "chapters of one media file alone")
                 : QStringLiteral("FFmpeg cannot read it as media (%1)").arg(ErrorText(opened));
    return false;
  }
  aContainer = QString::fromUtf8(context->iformat->long_name ? context->iformat->long_name
                                                             : context->iformat->name);
  for (unsigned i = 0; i < context->nb_chapters; ++i) {
    const AVChapter* chapter = context->chapters[i];
    const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0);
    const qint64 ini = std::max<qint64>(0, Milliseconds(chapter->start, chapter->time_base));
    qint64 fim = Milliseconds(chapter->end, chapter->time_base);
    // A chapter the file gives no end (or none after its start) ends where the next one starts.
    if (fim <= ini) fim = -1;
    aChapters.append(
        {title ? QString::fromUtf8(title->value) : QString(), ini, fim, int(i) + 1, {}});
  }
  avformat_close_input(&context);
  avio_closep(&io);
  std::stable_sort(aChapters.begin(), aChapters.end(),
                   [](const TChapter& a, const TChapter& b) { return a.FIni < b.FIni; });
  return true;
}

} // namespace od
