#include "platform/qt/qt_backend.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSocketNotifier>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTime>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "file_native.h"
#include "frame/session.h"
#include "platform/errors.h"
#include "platform/qt/dialogs_on_screen.h"
#include "platform/qt/qt_windows.h"

namespace kal {

namespace {

Sjis from_qstring(const QString& s, bool* ok) { return utf8_to_sjis(s.toStdString(), ok); }

// The key codes of the text window for keys that type no character; 0 for others.
int special_key(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Delete:
      return 127;
    case Qt::Key_Insert:
      return 18;
    case Qt::Key_Home:
      return 11;
    case Qt::Key_End:
      return 21;
    case Qt::Key_PageUp:
      return 19;
    case Qt::Key_PageDown:
      return 20;
    case Qt::Key_Right:
      return 28;
    case Qt::Key_Left:
      return 29;
    case Qt::Key_Up:
      return 30;
    case Qt::Key_Down:
      return 31;
    default:
      return 0;
  }
}

void refuse_name(QWidget* parent) {
  QMessageBox::warning(parent, QStringLiteral(u"ファイル名"),
                       QStringLiteral(u"このファイル名はシフトJISで表せない文字を含むため使えません。"
                                      u"別の名前を選んでください。"));
}

}  // namespace

QtBackend::QtBackend() {
  main_ = std::make_unique<TextWindow>(*this);
  view_ = std::make_unique<GraphicsWindow>(*this, Win::View);
  nav_ = std::make_unique<GraphicsWindow>(*this, Win::Nav);
  dialogs_on_screen_ = std::make_unique<DialogsOnScreen>();
  measure_screen();
  // The start layout: the text window at the top left with its 39 rows, the view beside
  // it, the navigator under the text window.
  Window& m = win(Win::Main);
  m.outer_w = 512;
  m.outer_h = TextScreen::kRows * TextScreen::kCellH + kFrameH;
  Window& v = win(Win::View);
  v.left = 512;
  v.outer_w = v.screen.width - 512;
  v.outer_h = v.screen.height;
  Window& n = win(Win::Nav);
  n.top = m.outer_h;
  n.outer_w = 512;
  n.outer_h = n.screen.height - n.top;
  for (Win w : {Win::Main, Win::View, Win::Nav}) apply_geometry(w);
  main_->setWindowTitle(QStringLiteral("KALVORI"));
}

QtBackend::~QtBackend() {
  // A print job left open by an error still goes out with the pages it has.
  if (job_) job_->end();
}

QWidget* QtBackend::widget(Win w) const {
  switch (w) {
    case Win::View:
      return view_.get();
    case Win::Nav:
      return nav_.get();
    default:
      return main_.get();
  }
}

QImage QtBackend::picture(Win w) const { return (w == Win::Nav ? nav_ : view_)->picture(); }

void QtBackend::attach(Platform& pf) {
  pf_ = &pf;
  Window& m = win(Win::Main);
  m.shown = true;
  main_->show();
  main_->activateWindow();
  main_->setFocus();
}

void QtBackend::measure_screen() {
  // The three windows are laid out together on one screen: the primary one until the
  // main window is shown, then the one the user keeps the main window on. Its work area
  // is what the desktop's panels leave.
  const QScreen* screen = main_->isVisible() ? main_->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kScreenW, kScreenH);
  const bool moved = area.left() != screen_left_ || area.top() != screen_top_ ||
                     area.width() != win(Win::Main).screen.width ||
                     area.height() != win(Win::Main).screen.height;
  screen_left_ = area.left();
  screen_top_ = area.top();
  for (Window& ww : windows_) {
    ww.screen.width = area.width();
    ww.screen.height = area.height();
    ww.screen.keep_within = true;
  }
  // On another screen, every window shown goes there at once, not only the one placed next.
  if (moved)
    for (Win w : {Win::Main, Win::View, Win::Nav})
      if (win(w).shown && !win(w).minimized) apply_geometry(w);
}

std::pair<int, int> QtBackend::frame_inset(Win w) const {
  // The window manager's frame where the window has one; before that (and for a
  // maximised window, whose side frames stand just off the screen), a frame of 4 px at
  // the sides and the bottom and 26 px at the top (title bar).
  const QWidget* wd = widget(w);
  const QRect frame = wd->frameGeometry(), client = wd->geometry();
  if (frame == client || win(w).maximized)
    return {static_cast<int>(kFrameW / 2), static_cast<int>(kFrameH - kFrameW / 2)};
  return {client.left() - frame.left(), client.top() - frame.top()};
}

void QtBackend::apply_geometry(Win w) {
  Window& ww = win(w);
  const WindowGeometry::Rect at = ww.on_screen();
  int cw = static_cast<int>(std::lround(std::max(1.0, at.width - kFrameW)));
  int ch = static_cast<int>(std::lround(std::max(1.0, at.height - kFrameH)));
  QWidget* wd = widget(w);
  // The frame begins at the window's corner, the client area inside it; the program's
  // screen begins at the work area's corner.
  ww.inset = frame_inset(w);
  wd->setGeometry(screen_left_ + static_cast<int>(std::lround(at.left)) + ww.inset.first,
                  screen_top_ + static_cast<int>(std::lround(at.top)) + ww.inset.second, cw, ch);
  if (w != Win::Main) static_cast<GraphicsWindow*>(wd)->set_client_size(QSize(cw, ch));
}

void QtBackend::fit_newly_framed_windows() {
  // A window placed before the window manager framed it is placed again inside its frame.
  for (Win w : {Win::Main, Win::View, Win::Nav})
    if (win(w).shown && !win(w).minimized && frame_inset(w) != win(w).inset) apply_geometry(w);
}

// ---------------------------------------------------------------------------------------
// Messages and input.

void QtBackend::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtBackend::idle_pass() {
  // The program waits for the user: window messages are processed, sleeping between
  // them, until one of them is something the program must see. Nothing wakes it on a
  // clock, so a program left at a prompt takes no processor time at all.
  input_seen_ = false;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  fit_newly_framed_windows();
  while (!input_seen_ && !(pf_ && pf_->rt.has_work())) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    fit_newly_framed_windows();
  }
}

void QtBackend::reading_pass() {
  // The loop reads its instrument again after one short pass with the windows alive.
  QEventLoop loop;
  QTimer::singleShot(10, &loop, &QEventLoop::quit);
  loop.exec();
}

void QtBackend::wait_on_device(int fd, short events, int ms) {
  // Sleeps until the line is ready, the time is up, or the user acts (a function key or
  // a close box may break into the wait); the windows stay painted meanwhile.
  QEventLoop loop;
  QSocketNotifier ready(fd, (events & POLLOUT) ? QSocketNotifier::Write : QSocketNotifier::Read);
  QObject::connect(&ready, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  wait_loop_ = &loop;
  loop.exec();
  wait_loop_ = nullptr;
}

void QtBackend::note_input() {
  input_seen_ = true;
  if (wait_loop_) wait_loop_->quit();
}

int QtBackend::read_key() {
  if (keys_.empty()) return -1;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

void QtBackend::push_bytes(const Sjis& bytes) {
  for (unsigned char c : bytes) keys_.push_back(c);
}

void QtBackend::key_pressed(QKeyEvent* e) {
  note_input();
  if (!pf_) return;
  int key = e->key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    pf_->rt.record_function_key(key - Qt::Key_F1 + 1);
    return;
  }
  if (key == Qt::Key_C && (e->modifiers() & Qt::ControlModifier)) {
    pf_->rt.record_ctrl_c();
    return;
  }
  if (int code = special_key(key)) {
    keys_.push_back(code);
    return;
  }
  text_committed(e->text());
}

void QtBackend::input_method_event(QInputMethodEvent* e) {
  int cursor = e->preeditString().size();
  for (const QInputMethodEvent::Attribute& a : e->attributes())
    if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
  // The cursor comes as a UTF-16 index; the drawing counts characters.
  cursor = e->preeditString().left(cursor).toUcs4().size();
  if (main_) main_->set_preedit(e->preeditString(), cursor);
  text_committed(e->commitString());
}

void QtBackend::text_committed(const QString& text) {
  note_input();
  if (text.isEmpty()) return;
  bool ok = true;
  Sjis bytes = from_qstring(text, &ok);
  // A character with no Shift-JIS form cannot be typed: the text is dropped whole.
  if (!ok) {
    QApplication::beep();
    return;
  }
  push_bytes(bytes);
}

void QtBackend::mouse_moved(Win w, double px, double py) {
  note_input();
  Window& ww = win(w);
  ww.mouse_x = px;
  ww.mouse_y = py;
  if (pf_ && w != Win::Nav) pf_->rt.record_mouse_event(1);
}

void QtBackend::mouse_button(Win w, int event_number, double px, double py) {
  note_input();
  Window& ww = win(w);
  ww.mouse_x = px;
  ww.mouse_y = py;
  if (pf_ && event_number > 0) pf_->rt.record_mouse_event(event_number);
}

void QtBackend::wheel_turned(Win, int delta) {
  note_input();
  wheel_ += delta;
  if (pf_) pf_->rt.record_mouse_event(11);
}

void QtBackend::close_asked(Win w) {
  note_input();
  if (pf_) pf_->rt.record_close(w);
}

void QtBackend::state_changed(Win w, bool minimized) {
  note_input();
  win(w).minimized = minimized;
}

double QtBackend::mouse_state(Win w, int code) {
  const Window& ww = win(w);
  if (code == 0) return ww.mouse_x * units_per_px(w);
  if (code == 1) {
    double y = ww.mouse_y * units_per_px(w);
    return w == Win::View ? y / row_scale_ : y;
  }
  if (code == 14) {
    int v = wheel_;
    wheel_ = 0;
    return static_cast<std::int16_t>(v);
  }
  throw_error(5);
}

// ---------------------------------------------------------------------------------------
// Windows.

void QtBackend::set_caption(Win w, const Sjis& text) {
  // The readout sets the view's caption at every waiting pass: the window manager
  // hears of it only when it changes.
  Window& ww = win(w);
  if (ww.caption == text && !ww.caption_unset) return;
  ww.caption = text;
  ww.caption_unset = false;
  widget(w)->setWindowTitle(to_qstring(text));
}

void QtBackend::show_window(Win w, bool on) {
  win(w).shown = on;
  widget(w)->setVisible(on);
}

void QtBackend::maximize(Win w) {
  measure_screen();
  Window& ww = win(w);
  ww.maximize();
  if (ww.shown) widget(w)->showNormal();
  apply_geometry(w);
}

void QtBackend::restore(Win w) {
  Window& ww = win(w);
  ww.restore();
  if (ww.shown) widget(w)->showNormal();
  apply_geometry(w);
}

void QtBackend::minimize(Win w) {
  win(w).minimized = true;
  widget(w)->showMinimized();
}

bool QtBackend::is_minimized(Win w) const { return win(w).minimized; }

bool QtBackend::may_take_focus(bool application_active, bool already_active) {
  return application_active && !already_active;
}

void QtBackend::activate(Win w) {
  // Prompts ask for the main window at every pass. While the user works in another
  // application the keyboard stays there; a click in the view or the navigator makes
  // this application active again, and the keys go back to the main window.
  QWidget* wd = widget(w);
  if (!wd->isVisible()) return;
  bool app_active = QApplication::activeWindow() != nullptr;
  if (!may_take_focus(app_active, wd->isActiveWindow())) return;
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) wd->raise();
  wd->activateWindow();
}

void QtBackend::set_topmost(Win w, bool on) {
  Window& ww = win(w);
  if (ww.topmost == on) return;
  ww.topmost = on;
  QWidget* wd = widget(w);
  bool visible = wd->isVisible();
  wd->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  apply_geometry(w);
  if (visible) wd->show();  // changing the flag hides the window
}

void QtBackend::move_window(Win w, double left, double top) {
  win(w).move(w, left, top);
  apply_geometry(w);
}

void QtBackend::resize_window(Win w, double outer_width, double outer_height) {
  win(w).resize(w, outer_width, outer_height);
  apply_geometry(w);
}

double QtBackend::client_width(Win w) const { return win(w).client_width(w); }
double QtBackend::client_height(Win w) const { return win(w).client_height(w); }
double QtBackend::window_width(Win w) const { return win(w).window_width(w); }
double QtBackend::window_height(Win w) const { return win(w).window_height(w); }

void QtBackend::set_mouse_pointer(Win w, int shape) {
  Qt::CursorShape c = Qt::ArrowCursor;
  if (shape == 2 || shape == 11) c = Qt::WaitCursor;
  else if (shape == 3) c = Qt::CrossCursor;
  widget(w)->setCursor(QCursor(c));
}

// ---------------------------------------------------------------------------------------
// Drawing.

void QtBackend::draw(Win w, const DrawOp& op) {
  if (w == Win::View) view_->draw(op);
  else if (w == Win::Nav) nav_->draw(op);
}

void QtBackend::text_changed() { main_->update(); }

// ---------------------------------------------------------------------------------------
// Modal calls.

int QtBackend::message_box(const Sjis& text, const Sjis& title, BoxKind kind) {
  const bool cancel = kind != BoxKind::Notice;
  QMessageBox box(kind == BoxKind::Question ? QMessageBox::Question : QMessageBox::Information,
                  to_qstring(title), to_qstring(text),
                  cancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok, main_.get());
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok ? 0 : 1;
}

namespace {

// The file list with its column titles in Japanese, whatever translations are
// installed; when a program to run is chosen, only the files that may be run are listed
// (with the folders to walk through). The order is the file system model's own.
class FileList : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    static const char16_t* const titles[] = {u"名前", u"サイズ", u"種類", u"更新日時"};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf16(titles[section]);
    return QSortFilterProxyModel::headerData(section, o, role);
  }
  void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }
  void list_programs_only(bool on) {
    programs_only_ = on;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!programs_only_ || !files) return true;
    QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }

 private:
  bool programs_only_ = false;
};

}  // namespace

Sjis QtBackend::file_dialog(const FileDialogRequest& rq) {
  QFileDialog dlg(main_.get(), to_qstring(rq.title), to_qstring(rq.folder));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  auto* list = new FileList(&dlg);
  dlg.setProxyModel(list);
  // Wide enough for the name, size, kind and date columns side by side.
  dlg.resize(860, 520);
  if (auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    view->header()->setMinimumSectionSize(90);
    view->header()->resizeSection(0, 360);
    for (int c = 1; c < 4; ++c) view->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  dlg.setAcceptMode(rq.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(rq.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  // Programs here have no extension of their own: the files that may be run.
  const QString programs = QStringLiteral(u"実行ファイル (*)");
  if (rq.programs) {
    filters << programs;
  } else if (rq.extension.size() > 1 && rq.extension[0] == '.') {
    // Names are case-blind: "*.[Pp][Rr][Nn]".
    QString ext = to_qstring(rq.extension.substr(1)), pattern = QStringLiteral("*.");
    for (QChar c : ext) {
      if (c.isLetter()) pattern += QStringLiteral("[") + c.toUpper() + c.toLower() + QStringLiteral("]");
      else pattern += c;
    }
    filters << ext.toUpper() + QStringLiteral(" (") + pattern + QStringLiteral(")");
  }
  filters << QStringLiteral(u"すべてのファイル (*)");
  dlg.setNameFilters(filters);
  if (rq.programs) {
    list->list_programs_only(true);
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [list, programs](const QString& kind) { list->list_programs_only(kind == programs); });
  }
  if (!rq.proposed.empty()) dlg.selectFile(to_qstring(rq.proposed));
  for (;;) {
    if (dlg.exec() != QDialog::Accepted) return "";
    QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return "";
    bool ok = true;
    Sjis path = from_qstring(QDir::cleanPath(chosen.first()), &ok);
    if (ok) return path;
    refuse_name(main_.get());
  }
}

namespace {

// A PDF page has no edge a printer cannot reach: the whole sheet is the printable area,
// until the user narrows it with margins in the print dialog's page set-up.
void pdf_whole_page(QPrinter& p) {
  if (p.outputFormat() != QPrinter::PdfFormat) return;
  p.setFullPage(false);
  p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

bool QtBackend::print_dialog() {
  if (!printer_) printer_ = default_printer();
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(to_qstring(pdf_file_name()));
  }
  // The margins set in the dialog's page set-up stay: the printable area is what they
  // leave, and every page is drawn from its corner.
  QPrintDialog dlg(printer_.get(), main_.get());
  bool ok = dlg.exec() == QDialog::Accepted;
  if (ok) {
    printer_chosen_ = true;
    // The next job writes the file the dialog showed, or the one the user chose there.
    dialog_file_pending_ = printer_->outputFormat() == QPrinter::PdfFormat;
  }
  return ok;
}

Sjis QtBackend::print_file() const {
  // The dialog's own "print to file" (a PDF file, or a printer's output to a file).
  if (!printer_ || printer_->outputFileName().isEmpty()) return {};
  bool ok = true;
  Sjis path = from_qstring(QDir::cleanPath(printer_->outputFileName()), &ok);
  return ok ? path : Sjis();
}

QString QtBackend::pending_pdf_file() const {
  if (!printer_ || printer_->outputFormat() != QPrinter::PdfFormat) return {};
  return printer_->outputFileName();
}

Sjis QtBackend::pdf_file_name() const {
  Sjis folder = print_folder_;
  if (folder.empty() && pf_) folder = pf_->files.current_folder();
  if (folder.empty()) folder = pf_ ? pf_->folders.work : Sjis("./");
  if (folder.back() != '/') folder += "/";
  std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
  Sjis base = folder + "kalvori-" + stamp;
  Sjis name = base + ".pdf";
  for (int n = 2; QFileInfo::exists(to_qstring(name)) || (may_write_pdf && !may_write_pdf(name)); ++n)
    name = base + "-" + std::to_string(n) + ".pdf";
  return name;
}

bool QtBackend::ensure_printer() {
  if (printer_ && printer_chosen_) {
    // The first job after the dialog writes the file it named; later jobs get new
    // names, so that none is written over.
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
      if (dialog_file_pending_) dialog_file_pending_ = false;
      else printer_->setOutputFileName(to_qstring(pdf_file_name()));
    }
    return true;
  }
  printer_ = default_printer();
  // No printer is set up: the page goes to a PDF file in the current folder.
  if (printer_->outputFormat() == QPrinter::PdfFormat)
    printer_->setOutputFileName(to_qstring(pdf_file_name()));
  return true;
}

std::unique_ptr<QPrinter> QtBackend::default_printer() const {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinterInfo def = QPrinterInfo::defaultPrinter();
  if (def.isNull()) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setPageSize(QPageSize(QPageSize::A4));
    pdf_whole_page(*p);
  } else {
    p->setPrinterName(def.printerName());
    p->setPageSize(QPageSize(QPageSize::A4));
  }
  return p;
}

void QtBackend::printable_area_mm(double& width, double& height) {
  std::unique_ptr<QPrinter> fallback;
  QPrinter* p = printer_.get();
  if (!p || !printer_chosen_) {
    fallback = default_printer();
    p = fallback.get();
  }
  QRectF r = p->pageLayout().paintRect(QPageLayout::Millimeter);
  width = r.width();
  height = r.height();
}

double QtBackend::printer_text_width(const Sjis& face, double points, const Sjis& text) {
  // Measured at 1200 dots per inch, the resolution the pages are painted at.
  constexpr double kDpi = 1200;
  QFont font(face_for(face));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kDpi / 72))));
  return QFontMetricsF(font).horizontalAdvance(to_qstring(text)) / kDpi * 254;
}

void QtBackend::abort_print_job() {
  if (!job_) return;
  printer_->abort();
  job_->end();
  job_.reset();
  page_state_.reset();
  // What was written of an abandoned PDF file is removed.
  if (printer_->outputFormat() == QPrinter::PdfFormat)
    native_files::remove_file(printer_->outputFileName().toStdString());
}

void QtBackend::begin_print_page() {
  if (job_ && page_state_) draw_pending(*job_, *page_state_);
  if (job_) {
    if (!printer_->newPage()) throw_error(27);
  } else {
    ensure_printer();
    job_ = std::make_unique<QPainter>();
    if (!job_->begin(printer_.get())) {
      job_.reset();
      throw_error(27);
    }
  }
  // Each page starts from the painter's defaults, as the page's own drawing calls set it.
  page_state_ = std::make_unique<SurfaceState>();
  page_state_->laid_limit = 512;
  page_state_->printed_page = true;
  page_dpi_ = printer_->resolution();
  const QSize size = printer_->pageLayout().paintRectPixels(printer_->resolution()).size();
  page_width_ = size.width();
  page_height_ = size.height();
}

void QtBackend::print_op(const DrawOp& op) {
  if (!job_ || !page_state_) return;
  paint_op(*job_, *page_state_, op, page_dpi_ / 254.0, page_dpi_ / 72.0, QSize(page_width_, page_height_));
}

void QtBackend::end_print_page() {
  if (job_ && page_state_) draw_pending(*job_, *page_state_);
  page_state_.reset();
}

Sjis QtBackend::end_print_job() {
  if (!job_) return "";
  if (page_state_) draw_pending(*job_, *page_state_);
  bool ok = job_->end();
  job_.reset();
  if (!ok) throw_error(27);
  return written_pdf_file();
}

Sjis QtBackend::written_pdf_file() const {
  if (printer_->outputFormat() != QPrinter::PdfFormat) return "";
  bool converts = true;  // the name was made from Shift-JIS text
  return from_qstring(QFileInfo(printer_->outputFileName()).absoluteFilePath(), &converts);
}

Sjis QtBackend::hard_copy(Win w) {
  if (w == Win::Main) return "";
  end_print_job();
  QImage img = picture(w);
  ensure_printer();
  QPainter p;
  if (!p.begin(printer_.get())) throw_error(27);
  QRect page = printer_->pageLayout().paintRectPixels(printer_->resolution());
  QSize fit = img.size().scaled(page.size(), Qt::KeepAspectRatio);
  p.drawImage(QRect(QPoint(0, 0), fit), img);
  if (!p.end()) throw_error(27);
  return written_pdf_file();
}

int QtBackend::run_program(const Sjis& program, const std::vector<Sjis>& args, bool wait) {
  QString prog = to_qstring(program);
  QStringList qargs;
  for (const Sjis& a : args) qargs << to_qstring(a);
  auto missing = [&] {
    if (prog.contains(QLatin1Char('/'))) return !QFileInfo(prog).isFile();
    return QStandardPaths::findExecutable(prog).isEmpty();
  };
  if (missing()) return 63;
  // Outside programs run in the program's current folder.
  QString folder = pf_ ? to_qstring(pf_->files.current_folder()) : QString();
  if (!wait) return QProcess::startDetached(prog, qargs, folder) ? 0 : 27;
  QProcess proc;
  proc.setProgram(prog);
  proc.setArguments(qargs);
  if (!folder.isEmpty()) proc.setWorkingDirectory(folder);
  proc.setProcessChannelMode(QProcess::ForwardedChannels);
  proc.setInputChannelMode(QProcess::ForwardedInputChannel);
  proc.start();
  if (!proc.waitForStarted(10000)) return 27;
  // The windows keep painting until the program ends; nothing typed or clicked meanwhile
  // reaches the program.
  QEventLoop loop;
  QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
  if (proc.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return 0;
}

void QtBackend::sound(const Sjis& file_name) {
  // A sound of the media folder (names are case-blind), else the desktop's beep.
  QString found;
  if (pf_) {
    QDir media(to_qstring(pf_->folders.windows + "media"));
    QString want = to_qstring(file_name).toLower();
    for (const QString& entry : media.entryList(QDir::Files))
      if (entry.toLower() == want) found = media.filePath(entry);
  }
  if (!found.isEmpty()) {
    for (const char* player : {"paplay", "pw-play", "aplay"}) {
      QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
      if (exe.isEmpty()) continue;
      QStringList a;
      if (QLatin1String(player) == QLatin1String("aplay")) a << QStringLiteral("-q");
      a << found;
      if (QProcess::startDetached(exe, a)) return;
    }
  }
  QApplication::beep();
}

// ---------------------------------------------------------------------------------------
// Time.

void QtBackend::pause(int units_10ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(10LL * units_10ms));
}

std::uint32_t QtBackend::time_of_day_ms() {
  return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

std::tm QtBackend::local_time() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

// ---------------------------------------------------------------------------------------

bool load_japanese_translations() {
  static QTranslator* qt_ja = nullptr;
  if (qt_ja) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  qt_ja = t;
  return true;
}

void ensure_runtime_folder() {
  const char* have = std::getenv("XDG_RUNTIME_DIR");
  if (have && *have) return;
  std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
  struct stat st {};
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
  // Only a folder of this user that nobody else may enter will do.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return;
  if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return;
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

int run_desktop(int argc, char** argv, const Folders& folders, const Sjis& command_line) {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if (!(qpa && *qpa) && !(x && *x) && !(wl && *wl)) {
    std::fprintf(stderr,
                 "kalvori: no display to open the windows on; start it on a desktop, or run a "
                 "session script with --headless --script FILE\n");
    return 1;
  }
  ensure_runtime_folder();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  if (!load_japanese_translations())
    std::fprintf(stderr, "kalvori: Qt's Japanese translations (qt6-translations-l10n) are missing\n");
  if (japanese_face() == QStringLiteral("monospace"))
    std::fprintf(stderr, "kalvori: the Japanese font IPAGothic (fonts-ipafont-gothic) is missing\n");
  QtBackend backend;
  Platform pf(backend);
  pf.folders = folders;
  pf.command_line = command_line;
  pf.files.set_work_folder(folders.work);
  pf.files.change_directory(folders.start);
  return run_kalvori(pf);
}

}  // namespace kal
