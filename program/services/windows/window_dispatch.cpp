/*
 * Routes a subclassed window's events to a handler object. A WindowSubclass child of the window
 * acts as its event filter and is found again by type among the window's children. The filter
 * calls the handler's WndProc or WndProcParent by name and passes the answer back as the filter's
 * verdict. PassOn sends the event again while a flag makes the filter step aside, so the widget's
 * own handling runs. UnSubClass removes the filter, forgets the handler, and detaches the subclass
 * before its deferred deletion.
 */
#include "services/windows/window_dispatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <exception>

#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {

const QString kModule = QStringLiteral("clsListviewVirtual");

void ReportMissingObject(const QWidget* window) {
  ReportError(QStringLiteral("Could not retrieve property from window %1")
                  .arg(static_cast<qulonglong>(reinterpret_cast<quintptr>(window))),
              QStringLiteral("Retrieve window property pointer"), kModule, QStringLiteral("GetObj"),
              false);
}

// The subclass of one window: its filter stands for the window procedure
// that was replaced, its handler pointer for the "ObjectPtr" property (it
// holds no ownership).
class WindowSubclass : public QObject {
 public:
  WindowSubclass(QWidget* window, QObject* handler, DispatchMember member)
      : QObject(window), window_(window), handler_(handler), member_(member) {
    // The name is only a label: SubclassOf finds the subclass by its type.
    setObjectName(QStringLiteral("OldWndProc"));
  }

  QObject* handler() const { return handler_; }
  void forget() { handler_ = nullptr; }

  bool PassOn(QEvent* event) {
    // The previous flag is restored, not cleared, so a PassOn nested inside another keeps the
    // outer one stepping aside.
    const bool was_passing = passing_;
    passing_ = true;
    const bool accepted = QCoreApplication::sendEvent(window_, event);
    passing_ = was_passing;
    return accepted;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the event reach the widget, both for a resent event and for any object
    // other than its own window.
    if (passing_ || watched != window_) return false;
    const char* routine = member_ == DispatchMember::WndProc ? "WndProc" : "WndProcParent";
    // handler_ is a QPointer, so it reads null once the handler is destroyed. It is read once
    // here.
    QObject* handler = handler_;
    if (handler == nullptr) {
      ReportMissingObject(window_);
      ReportError(QStringLiteral("Default message handler has been invoked"), QString(), kModule,
                  QString::fromLatin1(routine), false);
      // With no handler, every event falls through to the widget's own handling.
      return false;
    }
    bool answered = false;
    try {
      // A direct connection calls the member at once in this thread, so answered holds the
      // member's result when the call returns. The call fails when the handler has no invokable
      // member with this signature.
      if (!QMetaObject::invokeMethod(handler, routine, Qt::DirectConnection,
                                     Q_RETURN_ARG(bool, answered), Q_ARG(QWidget*, window_),
                                     Q_ARG(QEvent*, event))) {
        ReportError(QStringLiteral("The handling object has no member %1").arg(QLatin1String(routine)),
                    QString(), kModule, QString::fromLatin1(routine), false);
        return false;
      }
    } catch (const std::exception& failure) {
      ReportError(QString::fromUtf8(failure.what()), QString(), kModule, QString::fromLatin1(routine),
                  false);
      return false;
    }
    return answered;
  }

 private:
  QWidget* window_;
  QPointer<QObject> handler_;
  DispatchMember member_;
  bool passing_ = false;
};

WindowSubclass* SubclassOf(const QWidget* window) {
  if (window == nullptr) return nullptr;
  for (QObject* child : window->children()) {
    if (auto* subclass = dynamic_cast<WindowSubclass*>(child)) return subclass;
  }
  return nullptr;
}

}  // namespace

bool SubClass(QWidget* window, QObject* handler, DispatchMember member) {
  if (window == nullptr || handler == nullptr) return false;
  // A second registration changes nothing; the first handler and member stay.
  if (SubclassOf(window) != nullptr) return true;
  window->installEventFilter(new WindowSubclass(window, handler, member));
  return true;
}

bool UnSubClass(QWidget* window) {
  WindowSubclass* subclass = SubclassOf(window);
  if (subclass == nullptr) return false;
  window->removeEventFilter(subclass);
  subclass->forget();
  subclass->deleteLater();
  // Detaching now hides the subclass from SubclassOf at once, so the window can be subclassed
  // again before the deferred deletion runs.
  subclass->setParent(nullptr);
  return true;
}

bool IsSubClassed(const QWidget* window) { return SubclassOf(window) != nullptr; }

QObject* GetObj(QWidget* window) {
  WindowSubclass* subclass = SubclassOf(window);
  QObject* handler = subclass != nullptr ? subclass->handler() : nullptr;
  if (handler == nullptr) ReportMissingObject(window);
  return handler;
}

bool PassOn(QWidget* window, QEvent* event) {
  WindowSubclass* subclass = SubclassOf(window);
  // A window that is not subclassed gets the event directly.
  return subclass != nullptr ? subclass->PassOn(event) : QCoreApplication::sendEvent(window, event);
}

}  // namespace tenvik::program
