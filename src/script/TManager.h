#pragma once
// One script file held as one document: loading, saving, and typed reads and writes of keys,
// text blocks and comments addressed by section, header and name.
//
// Names are matched ignoring ASCII letter case. The header "None" (exactly so) means "no
// header": the operation works on the section itself. A read of a missing element creates it
// with the caller's default, so a document that is read and saved gains those defaults.
//
// Failures are status flags (Status()) and False results, never exceptions. A write of what the
// format cannot read back as written (a name holding "=" or a tag's pattern, a text value
// holding "|", a block line holding the block's closing pattern) changes nothing, returns False
// and records stInvalid. Line breaks in names and values become spaces. A manager is used by
// one thread at a time: a reader thread may load it and hand it over. Long operations report
// their progress to a handler when one is attached (Progress.h); an operation called again from
// the handler finds the manager at work and does nothing (reads give their default, writes
// False). Do not destroy a manager while isWorking().

#include "common/TextUtils.h"
#include "script/LineImage.h"
#include "script/ScriptIndex.h"
#include "script/ScriptTypes.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace od {

// A key of the loaded file whose value is no value of its type (a number past 32 bits, a word
// where a number belongs): the document leaves it out, so reading it gives the default. Named
// as the file names it: the section line and the header line it stood under (empty: none).
struct TUnreadKey {
  QString FSection;
  QString FHeader;
  QString FKey;
  TKeyType FType = kNone;
  QString FValue; // the value part of its value line
};

// Where reading a file stopped short of its end: the file ends inside an element (a text block
// or comment with no closing line, a key with no value line, a section never closed), as a file
// cut short does. Lines count from 1; FLine is 0 when the file was read to its end.
struct TReadStop {
  int FLine = 0;
  int FLineCount = 0;
  bool isShort() const { return FLine > 0; }
};

// X11's Xlib.h defines Status as a macro (for int). This header declares Status() all the same
// when X11 came first; a file that includes X11 and calls Status() itself must #undef it.
#pragma push_macro("Status")
#undef Status

class TManager {
public:
  // Loads the file at once when aLoad is set. A missing file is an empty document.
  explicit TManager(const QString& aFileName, bool aLoad = true);
  // Saves the document first when iSaveOnFree() is set.
  ~TManager();
  TManager(const TManager&) = delete;
  TManager& operator=(const TManager&) = delete;

  // Writes the document to FileName(): the notice section first when the document has none,
  // every section in document order, the trailer line. The file is replaced atomically; a
  // document without sections writes nothing and records stFileSaveFail.
  void Save();
  // The bytes Save would write now, made without writing them: empty for a document without
  // sections, and while the manager is busy.
  QByteArray Rendered();
  // Reads aFileName ("Self": the current file) into a new document. Another file than the
  // current one saves the current one first. With aLines, the lines become the raw text and no
  // document is built from them.
  void Load(const QString& aFileName, const QStringList* aLines = nullptr);
  // An empty document on the same file.
  void Clear();

  QString ReadStr(const QString& aSection, const QString& aKey, const QString& aDefault,
                  const QString& aHeader = NoneText, TInsPos aRPos = ipEnd);
  bool ReadBool(const QString& aSection, const QString& aKey, bool aDefault,
                const QString& aHeader = NoneText, TInsPos aRPos = ipEnd);
  int ReadInt(const QString& aSection, const QString& aKey, int aDefault,
              const QString& aHeader = NoneText, TInsPos aRPos = ipEnd);
  double ReadReal(const QString& aSection, const QString& aKey, double aDefault,
                  const QString& aHeader = NoneText, TInsPos aRPos = ipEnd);
  // An existing block's lines go to aContent (deciphered when Encripted): appended at header
  // level, replacing aContent's lines at section level. A missing block is created with
  // aContent's lines as they are. True when the block exists afterwards; False (aContent
  // unchanged) when a line does not decipher.
  bool ReadMult(QStringList& aContent, const QString& aMult, const QString& aSection,
                const QString& aHeader = NoneText, TInsPos aRPos = ipEnd, bool Encripted = false,
                const QString& aAddKey = QString());
  // The element's comment (whatever its name) replaces aContent's lines; an element without
  // one gets a comment named aMult holding aContent's lines.
  bool ReadComment(QStringList& aContent, const QString& aMult, const QString& aSection,
                   const QString& aHeader = NoneText);

  // A key keeps the type it was created with; a value that does not convert to it leaves the
  // key unchanged and the write returns False.
  bool WriteStr(const QString& aSection, const QString& aKey, const QString& aValue,
                TInsPos aRPos = ipEnd, const QString& aHeader = NoneText);
  // The key's value after the write, read as a Boolean.
  bool WriteBool(const QString& aSection, const QString& aKey, bool aValue, TInsPos aRPos = ipEnd,
                 const QString& aHeader = NoneText);
  bool WriteInt(const QString& aSection, const QString& aKey, int aValue, TInsPos aRPos = ipEnd,
                const QString& aHeader = NoneText);
  bool WriteReal(const QString& aSection, const QString& aKey, double aValue, TInsPos aRPos = ipEnd,
                 const QString& aHeader = NoneText);
  bool WriteMult(const QStringList& aContent, const QString& aMult, const QString& aSection,
                 const QString& aHeader = NoneText, TInsPos aRPos = ipEnd, bool Encripted = false,
                 const QString& aAddKey = QString());
  // Adds lines to an existing block; a missing section, header or block creates nothing and
  // gives False.
  bool AddInMult(const QStringList& aContent, const QString& aMult, const QString& aSection,
                 const QString& aHeader, TMultSite aSite);
  // Gives an element without a comment one named aMult; an existing comment stays unchanged.
  bool WriteComment(const QStringList& aContent, const QString& aMult, const QString& aSection,
                    const QString& aHeader = NoneText);

  QStringList GetSections() const;
  // The headers of the section named exactly aSection (letter case included), removed ones too.
  QStringList GetHeaders(const QString& aSection) const;
  // Marks the header removed, so that Save leaves it out. True in every case.
  bool RemoveHeader(const QString& aSection, const QString& aHeader);
  // Takes the section out of the document, so that Save leaves it out. False when missing.
  bool RemoveSection(const QString& aSection);

  bool iSaveOnFree() const { return FSaveOnFree; }
  void SetiSaveOnFree(bool aValue) { FSaveOnFree = aValue; }
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& aFileName) { FFileName = aFileName; }
  const TLineImage& Lines() const { return *FLines; }
  TMySections* MySections() const { return FMySections.get(); }
  const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TProgressEvent& aHandler) { FOnProgress = aHandler; }
  TStatusSet Status() const { return FStatus; }
  QStringList Sections() const { return GetSections(); }
  // The lines of a Load with aLines. A Load from a file keeps no copy of its text (the document
  // holds it), and a Save none of what it wrote.
  const QStringList& Script() const { return FScript; }
  bool isWorking() const { return FWorking > 0; }
  // The keys of the last Load from a file that were left out because their value did not
  // convert, in file order.
  const std::vector<TUnreadKey>& UnreadKeys() const { return FUnreadKeys; }
  // Where the last Load from a file stopped short of the file's end, if it did.
  const TReadStop& ReadStop() const { return FReadStop; }
  // Lets another thread stop a Load from a file (an opening abandoned while its project is
  // read): once *aStop is set, the Load stops where it is (isStopped). It is looked at once the
  // file's bytes are in and once they are decoded (at most 64 MB for a project,
  // MaxProjectFileSize: read and decoded whole), then every kStopCheckLines lines as they are
  // split and again as lines or elements go into the document. None (the default): a Load reads
  // to the file's end. The flag must outlive the Loads.
  void SetStopFlag(const std::atomic_bool* aStop) { FStop = aStop; }
  static constexpr int kStopCheckLines = 4096;
  // The last Load stopped on the flag: the document holds only the file's first part, for the
  // caller to throw away.
  bool isStopped() const { return FStopped; }

private:
  class TAtWork;
  struct TTarget {
    TCommon* FBody = nullptr;
    TSectionIndex* FSection = nullptr;
    THeaderIndex* FHeader = nullptr; // null: the section itself
  };

  void EnsureDocument();
  int FindOrCreateSection(const QString& aSection);
  int FindOrCreateHeader(const QString& aSection, const QString& aHeader, TInsPos aRPos);
  bool Resolve(const QString& aSection, const QString& aHeader, TInsPos aRPos, TTarget& aTarget);
  bool Find(const QString& aSection, const QString& aHeader, TTarget& aTarget) const;
  int KeyPosition(const TTarget& aTarget, TInsPos aRPos) const;
  int MultPosition(const TTarget& aTarget, TInsPos aRPos) const;
  QVariant ReadKey(TKeyType aType, const QString& aSection, const QString& aKey,
                   const QVariant& aDefault, const QString& aHeader, TInsPos aRPos);
  bool WriteKey(TKeyType aType, const QString& aSection, const QString& aKey,
                const QVariant& aValue, TInsPos aRPos, const QString& aHeader,
                QVariant* aStored = nullptr);
  bool CommentOf(QStringList& aContent, const QString& aMult, const QString& aSection,
                 const QString& aHeader, bool aGive);
  // The document of the script aText, of aCount lines (-1: not counted yet).
  void ParseScript(QStringView aText, int aCount);
  QByteArray Render() const;
  void Report(int aProgress, int aMax, const char* aPrefix, int aNumber);

  bool FSaveOnFree = true;
  QString FFileName;
  std::unique_ptr<TLineImage> FLines;
  QStringList FScript;
  std::unique_ptr<TMySections> FMySections;
  TProgressEvent FOnProgress;
  TStatusSet FStatus;
  int FWorking = 0;
  QString FUnreadable; // a file that exists but could not be read: never saved over
  std::vector<TUnreadKey> FUnreadKeys;
  TReadStop FReadStop;
  const std::atomic_bool* FStop = nullptr;
  bool FStopped = false;
};

// The headers of the section named exactly aSection (letter case included) in a script's
// lines, in the order and spelling a TManager that loaded those lines gives them with
// GetHeaders, found without building the document: for readers that need the names alone.
QStringList ScriptHeaders(const QStringList& aLines, const QString& aSection);

} // namespace od

#pragma pop_macro("Status")
