#!/bin/bash
# Makes the packages of a build with CPack, unpacks them as an installer
# would, and runs the programs from them.
#
# Usage: package_cases.sh deb BUILD_DIR SOURCE_DIR VERSION TAPE_TOOL
#        package_cases.sh zip BUILD_DIR SOURCE_DIR VERSION PREFIX
#   deb  qel_VERSION_amd64.deb: its fields, exactly its files, no lintian
#        error or warning; unpacked into a scratch root (dpkg-deb -x), the
#        three programs print their version, the man pages read without a
#        warning, and qelcsave plays examples/hello.bas through ALSA's file
#        plugin as the recording its layout must give
#   zip  qel-VERSION-windows-x86_64.zip of the Windows build BUILD_DIR:
#        exactly the three programs, README.txt, LICENSE.txt and the user's
#        documents in docs/ (.txt), the texts with CR LF line ends; each program prints its version under wine
#        (PREFIX, made by wine_env.sh's qel_wine_start)
set -u
case=$1 build=$(realpath "$2") source=$(realpath "$3") version=$4
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-package.XXXXXX")
bin=$work/root/usr/bin
source "$here/program_env.sh"
trap 'rm -rf "$work"' EXIT
# The documents a user reads, beside the README in docs/ (cmake/Packaging.cmake).
user_docs=(formats manual recording)

# The version line as the C locale shows it on Linux (LF), and as Windows
# gets it (in Shift-JIS, CR LF).
version_text='QEL%s バージョン %s\n'
windows_version_text='QEL%s バージョン %s\r\n'

# Makes the package of the build into $work/out; fails the case without one.
make_package() {
  cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
}

# Whether file $2 is file $1 with every line end CR LF.
crlf_copy_of() {
  python3 - "$1" "$2" <<'EOF'
import sys
source = open(sys.argv[1], 'rb').read()
copy = open(sys.argv[2], 'rb').read()
if copy != source.replace(b'\n', b'\r\n'):
    sys.exit(f'{sys.argv[2]} is not {sys.argv[1]} with CR LF line ends')
EOF
}

case $case in
  deb)
    tool=$(realpath "$5")
    make_package
    deb=$work/out/qel_${version}_amd64.deb
    [[ -f $deb ]] || { fail "no $(basename "$deb"): $(ls "$work/out")"; exit 1; }

    field() { dpkg-deb -f "$deb" "$1"; }
    [[ $(field Package) == qel ]] || fail "Package: $(field Package)"
    [[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
    [[ $(field Architecture) == amd64 ]] || fail "Architecture: $(field Architecture)"
    # What dpkg-shlibdeps finds: ALSA and the C and C++ runtimes, each with
    # its lowest version.
    for library in libasound2 libc6 libstdc++6; do
      [[ $(field Depends) =~ (^|, )"$library (>= "[0-9] ]] || fail "Depends lacks $library: $(field Depends)"
    done

    dpkg-deb -c "$deb" | awk '{print $1, $2, $NF}' | sort > "$work/files.txt"
    sort > "$work/expected-files.txt" <<EOF
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/qel/
drwxr-xr-x root/root ./usr/share/doc/qel/docs/
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rwxr-xr-x root/root ./usr/bin/qelsave
-rwxr-xr-x root/root ./usr/bin/qelbsave
-rwxr-xr-x root/root ./usr/bin/qelcsave
-rw-r--r-- root/root ./usr/share/doc/qel/README.md
-rw-r--r-- root/root ./usr/share/doc/qel/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/qel/copyright
$(for doc in "${user_docs[@]}"; do echo "-rw-r--r-- root/root ./usr/share/doc/qel/docs/$doc.md"; done)
-rw-r--r-- root/root ./usr/share/man/man1/qelsave.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/qelbsave.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/qelcsave.1.gz
EOF
    diff "$work/expected-files.txt" "$work/files.txt" || fail "the package's files differ"

    # Lintian's errors and warnings fail; its other findings are shown.
    lintian --fail-on error,warning --info "$deb" > "$work/lintian.txt" 2> "$work/lintian-err.txt" ||
      { fail "lintian found errors or warnings"; cat "$work/lintian.txt" "$work/lintian-err.txt"; }
    grep -v '^N: ' "$work/lintian.txt" | grep . && echo "(lintian's findings above)"

    dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
    cmp -s "$work/root/usr/share/doc/qel/README.md" "$source/README.md" || fail "README.md differs"
    for doc in "${user_docs[@]}"; do
      cmp -s "$work/root/usr/share/doc/qel/docs/$doc.md" "$source/docs/$doc.md" || fail "$doc.md differs"
    done
    # The licence, line for line, as the copyright file's License field
    # (indented there, each empty line a dot).
    sed -n '/^License: Expat$/,$p' "$work/root/usr/share/doc/qel/copyright" | tail -n +2 |
      sed 's/^ //; s/^\.$//' | diff -q "$source/LICENSE" - > /dev/null ||
      fail "the copyright file does not hold LICENSE"
    [[ $(zcat "$work/root/usr/share/doc/qel/changelog.gz" | head -1) == "qel ($version) "* ]] ||
      fail "the changelog's first entry is not $version"

    for program in qelsave qelbsave qelcsave; do
      mode=$(mode_of $program)
      # shellcheck disable=SC2059 # the catalogue text is the format
      cmp -s <("$bin/$program" --version) <(printf "$version_text" "$mode" "$version") ||
        fail "$program --version: $("$bin/$program" --version | od -c | head -3)"
      page=$work/root/usr/share/man/man1/$program.1.gz
      zcat "$page" | head -1 | grep -q "^\.TH ${program^^} 1 " || fail "$program.1: not its page"
      zcat "$page" | grep -q "^\.B $program\$" || fail "$program.1: does not name $program"
      MANWIDTH=80 man --warnings -l "$page" > "$work/man.txt" 2> "$work/man-warnings.txt" ||
        fail "$program.1: man failed"
      [[ -s $work/man-warnings.txt ]] && { fail "$program.1: man warns"; head "$work/man-warnings.txt"; }
      grep -q -- '--invert' "$work/man.txt" || fail "$program.1: no --invert in the page"
    done

    # Played from the scratch root, as from /usr/bin.
    cp "$source/examples/hello.bas" "$work/hello.bas"
    play_to_file qelcsave "$work/hello.bas" 2 || fail "played with status $?"
    # shellcheck disable=SC2059
    cmp -s "$work/stdout.bin" <(printf "$banner_text" CSAVE) || fail "printed more than the banner"
    "$tool" expect 2 "$work/hello.bas" hello. 2400 $sample_rate > "$work/expected.txt"
    "$tool" decode "$work/out.raw" $sample_rate 2400 | diff "$work/expected.txt" - > /dev/null ||
      fail "the installed qelcsave did not play the recording of hello.bas"
    ;;
  zip)
    prefix=$5
    source "$here/wine_env.sh"
    make_package
    name=qel-${version}-windows-x86_64
    zip=$work/out/$name.zip
    [[ -f $zip ]] || { fail "no $(basename "$zip"): $(ls "$work/out")"; exit 1; }
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
    (cd "$work/unpacked" && find . -type f | sort) > "$work/files.txt"
    {
      for file in LICENSE.txt README.txt qelbsave.exe qelcsave.exe qelsave.exe; do
        echo "./$name/$file"
      done
      for doc in "${user_docs[@]}"; do
        echo "./$name/docs/$doc.txt"
      done
    } | sort > "$work/expected-files.txt"
    diff "$work/expected-files.txt" "$work/files.txt" || fail "the zip's files differ"
    crlf_copy_of "$source/README.md" "$work/unpacked/$name/README.txt" || fail "README.txt"
    crlf_copy_of "$source/LICENSE" "$work/unpacked/$name/LICENSE.txt" || fail "LICENSE.txt"
    for doc in "${user_docs[@]}"; do
      crlf_copy_of "$source/docs/$doc.md" "$work/unpacked/$name/docs/$doc.txt" || fail "docs/$doc.txt"
    done

    qel_wine_use "$prefix"
    for program in qelsave qelbsave qelcsave; do
      mode=$(mode_of $program)
      (cd "$work/unpacked/$name" && qel_wine_run "./$program.exe" --version > "$work/version.bin" 2> "$work/wine.txt")
      # shellcheck disable=SC2059
      cmp -s "$work/version.bin" <(printf "$windows_version_text" "$mode" "$version" | iconv -f UTF-8 -t CP932) ||
        { fail "$program.exe --version"; od -c "$work/version.bin" | head -3; head -5 "$work/wine.txt"; }
    done
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
