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
  AVFormatContext* context = nullptr;
  AVDictionary* options = nullptr;
  // The file itself and nothing it may name: no other file, no network. "file:" keeps a name
  // holding ":" from being taken for a protocol.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const QByteArray url = "file:" + QFile::encodeName(aPath);
  const int opened = avformat_open_input(&context, url.constData(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(opened, text, sizeof text);
    aWhy = QStringLiteral("FFmpeg cannot read it as media (%1)").arg(QString::fromUtf8(text));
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
  std::stable_sort(aChapters.begin(), aChapters.end(),
                   [](const TChapter& a, const TChapter& b) { return a.FIni < b.FIni; });
  return true;
}

} // namespace od
