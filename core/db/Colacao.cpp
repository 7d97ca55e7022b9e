#include "core/db/Colacao.h"

#include <sqlite3.h>

#include <cstring>

namespace {
// Base letter of the Latin-1 letters, lower case; 0 for code points kept as they are.
char32_t dobraLatin1(char32_t c) {
  static const char* const tabela =
      // U+00C0 .. U+00FF
      "aaaaaaaceeeeiiii"  // C0-CF
      "dnooooo*ouuuuyts"  // D0-DF
      "aaaaaaaceeeeiiii"  // E0-EF
      "dnooooo/ouuuuyty"; // F0-FF
  if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7 && c != 0xDE && c != 0xFE && c != 0xDF) return char32_t(tabela[c - 0xC0]);
  return 0;
}

char32_t proximo(const unsigned char*& p, const unsigned char* fim) {
  const unsigned char c = *p++;
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = c & (0x3F >> extra);
  while (extra-- > 0 && p < fim && (*p & 0xC0) == 0x80) cp = (cp << 6) | (*p++ & 0x3F);
  return cp;
}

char32_t dobra(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  const char32_t b = dobraLatin1(c);
  return b ? b : c;
}

int colacaoSqlite(void*, int na, const void* a, int nb, const void* b) {
  return ComparaTexto(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}
}  // namespace

int ComparaTexto(const char* a, int na, const char* b, int nb) {
  auto pa = reinterpret_cast<const unsigned char*>(a), pb = reinterpret_cast<const unsigned char*>(b);
  const auto fa = pa + na, fb = pb + nb;
  // Equal bytes fold alike: keys of an index share long prefixes, which are skipped at once,
  // back to the start of the character they end in.
  const int n = na < nb ? na : nb;
  int comum = 0;
  while (comum < n && pa[comum] == pb[comum]) ++comum;
  while (comum > 0 && comum < n && ((pa[comum] & 0xC0) == 0x80 || (pb[comum] & 0xC0) == 0x80)) --comum;
  pa += comum;
  pb += comum;
  while (pa < fa && pb < fb) {
    // ASCII fast path.
    if (*pa < 0x80 && *pb < 0x80) {
      unsigned char ca = *pa++, cb = *pb++;
      if (ca >= 'A' && ca <= 'Z') ca += 32;
      if (cb >= 'A' && cb <= 'Z') cb += 32;
      if (ca != cb) return ca < cb ? -1 : 1;
      continue;
    }
    const char32_t ca = dobra(proximo(pa, fa)), cb = dobra(proximo(pb, fb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (pa < fa) return 1;
  if (pb < fb) return -1;
  const int r = std::memcmp(a, b, size_t(n));
  if (r) return r < 0 ? -1 : 1;
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

int ComparaTexto(const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
  return ComparaTexto(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

void RegistraColacao(sqlite3* db) {
  sqlite3_create_collation(db, "PTBR", SQLITE_UTF8, nullptr, colacaoSqlite);
}
