/*
 * Builds structure-file entries byte by byte: a text is a length byte, its bytes, then zeros up to
 * the width. A field entry adds its size, type and required flag; an index entry adds its field
 * list and options.
 */
#include "tests/support/RegistroEstrutura.h"

#include <cstring>

QByteArray TextoEstrutura(int largura, const QByteArray& s) {
  QByteArray b(largura + 1, '\0');
  b[0] = char(s.size());
  std::memcpy(b.data() + 1, s.constData(), size_t(s.size()));
  return b;
}

QByteArray EntradaCampo(const QByteArray& nome, qint32 tamanho, int tipo, bool obrigatorio) {
  QByteArray b = TextoEstrutura(32, nome);
  // The size is written low byte first: 0x01020304 gives 04 03 02 01.
  for (int i = 0; i < 4; ++i) b += char((quint32(tamanho) >> (8 * i)) & 0xFF);
  return b + char(tipo) + char(obrigatorio ? 1 : 0);
}

QByteArray EntradaIndice(const QByteArray& nome, const QByteArray& campos, int opcoes) {
  return TextoEstrutura(32, nome) + TextoEstrutura(255, campos) + char(opcoes);
}
