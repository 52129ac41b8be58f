#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the program. Its message is what the default error handler shows;
// it is kept as a QString so that the German texts and any byte of a quoted line survive.
class KantoraError : public std::runtime_error
{
public:
    explicit KantoraError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
