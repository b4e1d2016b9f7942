#include "app/TPublicityView.h"

#include "common/Shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside Qt WebEngine frees some of its own objects through a type of another size,
// which AddressSanitizer stops at; that check stays off in every program that holds this view.
// Options given in ASAN_OPTIONS still win.
extern "C" __attribute__((used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}
#endif

namespace od {

void PrepareWebEngine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace {

// Milliseconds between the window reaching the screen and the web engine starting, so that
// the window's first paint and whatever else was queued with it come first.
constexpr int kEngineDelay = 50;

// A web address: the only kind the view loads.
bool IsWeb(const QUrl& aUrl) {
  const QString scheme = aUrl.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// What a page builds inside itself (its own page's text, a frame's empty document): loaded,
// never handed to the desktop.
bool IsInPage(const QUrl& aUrl) {
  const QString scheme = aUrl.scheme().toLower();
  return scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
         scheme == QLatin1String("blob");
}

} // namespace

// Keeps the view on the maker's site. Every navigation, in every frame and of every kind, is
// judged here: web addresses load (a frame's content from any host; the page itself only from
// the maker's host, or by a redirect or an address given to the view); a link the user clicks
// that leaves the site goes to the user's browser when it is a web address or a mailto address,
// the latter without its attachment parameters; anything else is refused. A page cannot make
// the desktop open a local file or start a handler for some other scheme.
class TPublicityPage : public QWebEnginePage {
public:
  explicit TPublicityPage(QObject* aParent) : QWebEnginePage(aParent) {
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& aRequest) {
              // Pop-ups a script opens on its own are dropped, as browsers do.
              if (!aRequest.isUserInitiated()) return;
              const QUrl url = aRequest.requestedUrl();
              if (isOnSite(url))
                setUrl(url);
              else
                OpenOutside(url);
            });
  }

  // The host of the page the view was given; empty for the program's own page, from which
  // every web link leaves.
  QString FSiteHost;

protected:
  bool acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame) override {
    if (aType == NavigationTypeLinkClicked) {
      if (isOnSite(aUrl)) return true;
      OpenOutside(aUrl);
      return false;
    }
    if (IsInPage(aUrl)) return true;
    if (!IsWeb(aUrl)) return false;
    // A form or a script may not take the page itself off the site.
    const bool scripted = aType == NavigationTypeFormSubmitted || aType == NavigationTypeOther;
    return !(aIsMainFrame && scripted && !isOnSite(aUrl));
  }

private:
  bool isOnSite(const QUrl& aUrl) const {
    return IsWeb(aUrl) && !FSiteHost.isEmpty() &&
           aUrl.host().compare(FSiteHost, Qt::CaseInsensitive) == 0;
  }

  void OpenOutside(const QUrl& aUrl) {
    const bool mail = aUrl.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    if (!IsWeb(aUrl) && !mail) return;
    ShellOpen(this, WithoutMailAttachments(aUrl).toString(QUrl::FullyEncoded),
              QStringLiteral("URL"), QString());
  }
};

TPublicityView::TPublicityView(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("wb1"));
  FStack = new QStackedLayout(this);
  FStack->setContentsMargins(0, 0, 0, 0);
  FLoadFailedText = new QLabel(this);
  FLoadFailedText->setObjectName(QStringLiteral("lblLoadFailed"));
  FLoadFailedText->setAlignment(Qt::AlignCenter);
  FLoadFailedText->setWordWrap(true);
  FLoadFailedText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FStack->addWidget(FLoadFailedText);
  RetranslateUi();
}

TPublicityView::~TPublicityView() {
  // The page must go before the view that shows it.
  if (FView) FView->setPage(nullptr);
  delete FPage;
}

void TPublicityView::SetAddress(const QUrl& aAddress) {
  FAddress = aAddress;
  if (FView) ShowPage();
}

bool TPublicityView::isLoadFailed() const {
  return FLoadFailed;
}

void TPublicityView::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  if (FView || FEngineQueued) return;
  // The web engine takes a few hundred milliseconds to start: the window paints first, and the
  // engine starts shortly after the window is on the screen.
  QWindow* handle = window()->windowHandle();
  if (handle && !handle->isExposed()) {
    handle->installEventFilter(this);
  } else {
    QueueEngine();
  }
}

bool TPublicityView::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::Expose && aWatched == window()->windowHandle() &&
      window()->windowHandle()->isExposed()) {
    aWatched->removeEventFilter(this);
    QueueEngine();
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

void TPublicityView::QueueEngine() {
  FEngineQueued = true;
  QTimer::singleShot(kEngineDelay, this, [this] {
    if (!FView) CreateEngine();
  });
}

void TPublicityView::changeEvent(QEvent* aEvent) {
  QWidget::changeEvent(aEvent);
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
}

void TPublicityView::CreateEngine() {
  FView = new QWebEngineView(this);
  FView->setObjectName(QStringLiteral("wbView"));
  FPage = new TPublicityPage(nullptr);
  // The engine asks the page about a scheme it does not know (mailto, say) only for a user's
  // click, and hands it to the desktop only when the page accepts it, which the page never
  // does: it sends what may leave itself. Refusing such schemes outright would also drop the
  // mail links before the page could send them on.
  FPage->settings()->setUnknownUrlSchemePolicy(
      QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
  // The failure is told by our own text, not by the engine's error page.
  FPage->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  FView->setPage(FPage);
  connect(FPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& aInfo) {
    if (aInfo.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    // A load that another navigation cut short is no failure.
    if (aInfo.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain ||
        (aInfo.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain &&
         aInfo.errorCode() == -3))
      return;
    ShowLoadFailure();
  });
  FStack->addWidget(FView);
  ShowPage();
}

void TPublicityView::ShowPage() {
  FLoadFailed = false;
  FStack->setCurrentWidget(FView);
  if (FAddress.isEmpty()) {
    ShowOwnPage();
    return;
  }
  FPage->FSiteHost = FAddress.host();
  FPage->setUrl(FAddress);
}

void TPublicityView::ShowOwnPage() {
  FPage->FSiteHost.clear();
  FPage->setHtml(OwnPageHtml(), QUrl(QStringLiteral("about:blank")));
}

void TPublicityView::ShowLoadFailure() {
  FLoadFailed = true;
  FStack->setCurrentWidget(FLoadFailedText);
}

void TPublicityView::RetranslateUi() {
  FLoadFailedText->setText(tr("Não foi possível carregar a página.") + QStringLiteral("\n") +
                           tr("Verifique a conexão com a internet."));
  // The program's own page follows the language; a page from the network stays as it is.
  if (FView && FAddress.isEmpty() && !FLoadFailed) ShowOwnPage();
}

QString TPublicityView::OwnPageHtml() const {
  const QString title = QStringLiteral("Ovrimo Dezire");
  return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                        "<style>body{font-family:sans-serif;margin:2em;color:#1b3f73}"
                        "h1{font-size:1.6em}p{font-size:1em;line-height:1.4;color:#222}"
                        "</style></head><body><h1>%1</h1><p>%2</p><p>%3</p></body></html>")
      .arg(title.toHtmlEscaped(),
           tr("Bem-vindo! O Ovrimo Dezire reproduz projetos de marcação: o vídeo com as marcas, "
              "as notas e os links que o autor fez nele.")
               .toHtmlEscaped(),
           tr("Abra um projeto (.mmrk) na aba \"Projeto\", arraste um arquivo para esta janela "
              "ou dê um duplo clique num projeto no gerenciador de arquivos.")
               .toHtmlEscaped());
}

} // namespace od
