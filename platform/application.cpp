#include "platform/application.h"

#include "platform/keystate.h"

#include <QDir>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    KeyState::instance();
    // Posted before anything else exists and ahead of ordinary events, so that
    // Open is the first event the loop delivers once it starts.
    postEvent(this, new QEvent(openEventType()), Qt::HighEventPriority);
}

void Application::Quit(int code)
{
    exit(code);
}

QString Application::applicationFolder()
{
    return QDir(applicationDirPath()).absolutePath();
}

bool Application::event(QEvent *event)
{
    if (event->type() == openEventType()) {
        Event_Open();
        return true;
    }
    return QApplication::event(event);
}

QEvent::Type Application::openEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
