#pragma once
// A child process run under the preloaded library that kills it at a named file call
// (tests/preload/mata_na_chamada.c), and the proof that it died there and nowhere else: the
// library's marker names the call, and the child ended by SIGKILL. An abort at start (a
// sanitizer, a missing library) is a failure, not the intended kill.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

// Starts `processo` (program, arguments and environment set) with `biblioteca` preloaded and
// `regra` ("<call>:<when>:<text>"), and waits up to `esperaMs` for it to end. The Nth matching call
// kills when the process's environment holds MATA_NA_CHAMADA_VEZ=N.
::testing::AssertionResult MorreNaChamada(QProcess& processo, const QString& biblioteca, const QString& regra,
                                          int esperaMs);
