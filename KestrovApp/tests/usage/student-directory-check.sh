#!/usr/bin/env bash
# The build's reading of a deployment's student table: a good table becomes the generated rows, and a malformed
# row, a user name given twice or a photo name reaching out of the folder stops the configuration naming the file
# and line. Usage: student-directory-check.sh <cmake module folder>
set -euo pipefail
modules="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(student_directory_check CXX)
list(APPEND CMAKE_MODULE_PATH "$modules")
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(table STATIC)
include(StudentDirectory)
kestrov_student_directory(table)
CMAKE

configure() { cmake -S "$work" -B "$work/build-$1" -DKESTROV_STUDENT_DIRECTORY="$work/$1" 2>&1; }
table() { mkdir -p "$work/$1"; printf "$2" >"$work/$1/students.tsv"; }
fails_with() {
  local output
  if output="$(configure "$1")"; then
    echo "FAIL: $1 configured"; exit 1
  fi
  grep -qF "$2" <<<"$(tr -s ' \n' ' ' <<<"$output")" || { echo "FAIL: $1 did not say: $2"; echo "$output"; exit 1; }
}

table good '# the lab\nmara\tMara Ilves\tmara\n\njkoh\tJin "JK" Koh\n'
configure good >/dev/null || { echo "FAIL: the good table did not configure"; exit 1; }
generated="$work/build-good/generated/StudentDirectoryTable.cpp"
grep -qF '{QString::fromUtf8(u8"mara"), QString::fromUtf8(u8"Mara Ilves"), QString::fromUtf8(u8"mara")},' "$generated"
grep -qF '{QString::fromUtf8(u8"jkoh"), QString::fromUtf8(u8"Jin \"JK\" Koh"), std::nullopt},' "$generated"

table malformed 'mara\tMara\nbroken line\n'
fails_with malformed "malformed/students.tsv:2: expected a user name"
table repeated 'mara\tMara\n MARA \tOther\n'
fails_with repeated 'repeated/students.tsv:2: the user name "MARA" is given twice'
table outside 'mara\tMara\t../etc\n'
fails_with outside 'outside/students.tsv:1: the photo name "../etc" must not hold'
table slash 'jkoh\tJin Koh\n\nmara\tMara\tsub/face\n'
fails_with slash 'slash/students.tsv:3: the photo name "sub/face"'
echo "student directory table: all cases pass"
