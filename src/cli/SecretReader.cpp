#include "SecretReader.h"

#include <QByteArray>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns the echo off for as long as it lives, and back on however the read ends.
class EchoOff {
public:
    EchoOff() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios silent = saved_;
        silent.c_lflag &= ~tcflag_t(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
    }
    ~EchoOff() {
        if (active_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

} // namespace

std::optional<QString> TerminalSecretReader::readSecret(const QString &prompt) {
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    QByteArray line;
    bool gotAnything = false;
    {
        EchoOff echoOff;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            gotAnything = true;
            line += buffer;
            if (line.endsWith('\n'))
                break;
        }
    }
    // Neither a silenced terminal nor a pipe shows the line end, so the next text would run on.
    std::fputc('\n', stderr);
    if (!gotAnything)
        return std::nullopt;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}
