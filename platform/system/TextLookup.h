#pragma once

#include <QString>

#include <functional>

// The texts that platform/ shows the user (the messages of printing, for
// one) in the program's interface language. The language files belong to the
// layers above, which install the lookup when they load a language; without
// one every text is its English default.
namespace TextLookup {

// The text of a key in the interface language, else the English text given.
using TLookup = std::function<QString(const QString &key, const QString &english)>;

// Installs the lookup; an empty one brings the English texts back. Texts are
// looked up on the user-interface thread only.
void SetLookup(TLookup lookup);

// The text of the key in the interface language, else english.
QString Text(const QString &key, const QString &english);

} // namespace TextLookup
