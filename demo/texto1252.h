// The window's texts are Unicode; the library's are Windows-1252, converted
// by the library itself (TavroDeUtf8, TavroParaUtf8).
#pragma once

#include <QByteArray>
#include <QString>

#include "tavrolib/tavrolib.h"

// UTF-8 bytes as Windows-1252 through the library, or false when they hold
// a character the code page lacks.
inline bool De8Para1252(const QByteArray& u, QByteArray& r) {
    const int n = TavroDeUtf8(u.constData(), static_cast<int32_t>(u.size()), nullptr, 0);
    if (n < 0) return false;
    r.resize(n + 1);
    TavroDeUtf8(u.constData(), static_cast<int32_t>(u.size()), r.data(), n + 1);
    r.resize(n);
    return true;
}

inline QByteArray Para1252(const QString& s) {
    QByteArray r;
    if (De8Para1252(s.toUtf8(), r)) return r;
    // Characters the code page cannot hold become "?", as Windows does.
    r.clear();
    for (QChar c : s) {
        QByteArray um;
        r += De8Para1252(QString(c).toUtf8(), um) ? um : QByteArray("?");
    }
    return r;
}

inline QString De1252(const char* s) {
    const QByteArray t(s != nullptr ? s : "");
    const int n = TavroParaUtf8(t.constData(), static_cast<int32_t>(t.size()), nullptr, 0);
    QByteArray u(n > 0 ? n + 1 : 1, '\0');
    if (n > 0) TavroParaUtf8(t.constData(), static_cast<int32_t>(t.size()), u.data(), n + 1);
    u.resize(n > 0 ? n : 0);
    return QString::fromUtf8(u);
}
