#!/bin/sh
# Terminal sessions for the remote-access buttons, installed as "ssh" in the installation
# directory. It accepts the forms the program passes:
#   ssh [-telnet] [-6] HOST -P PORT
#   ssh [-telnet] USER@HOST
# and opens a terminal emulator running ssh or telnet. Every value is passed on as one quoted
# word and after "--", so a host can never turn into an option or a command; nothing here is
# ever evaluated.
#
# The program watches this start: standard error is a pipe it reads, and descriptor 3 its own
# standard error. A refusal goes to the pipe ("ssh: ..." and status 2), which the program shows
# the user; the terminal gets descriptor 3 back as its standard error, which ends the pipe and
# tells the program the session is under way.

fail() {
  echo "ssh: $1" >&2
  exit 2
}

proto=ssh
family=
port=
target=
while [ $# -gt 0 ]; do
  case $1 in
    -telnet) proto=telnet ;;
    -6) family=-6 ;;
    -P)
      [ $# -ge 2 ] || fail "-P needs a port"
      port=$2
      shift
      ;;
    -*) fail "unknown option" ;;
    *)
      [ -z "$target" ] || fail "more than one host"
      target=$1
      ;;
  esac
  shift
done

[ -n "$target" ] || fail "no host"
case $target in
  -* | /*) fail "bad host" ;;
esac
case $port in
  '') ;;
  *[!0-9]*) fail "bad port" ;;
  *)
    if [ ${#port} -gt 5 ] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
      fail "bad port"
    fi
    ;;
esac

if command -v x-terminal-emulator >/dev/null 2>&1; then
  term=x-terminal-emulator
elif command -v xterm >/dev/null 2>&1; then
  term=xterm
else
  fail "no terminal emulator found"
fi

if [ "$proto" = ssh ]; then
  set -- ssh
  [ -n "$family" ] && set -- "$@" -6
  [ -n "$port" ] && set -- "$@" -p "$port"
  set -- "$@" -- "$target"
else
  user=
  host=$target
  case $target in
    *@*)
      user=${target%@*}
      host=${target##*@}
      ;;
  esac
  case $user in -* | /*) fail "bad user" ;; esac
  [ -n "$host" ] || fail "no host"
  set -- telnet
  [ -n "$family" ] && set -- "$@" -6
  [ -n "$user" ] && set -- "$@" -l "$user"
  set -- "$@" -- "$host"
  [ -n "$port" ] && set -- "$@" "$port"
fi
if { true >&3; } 2>/dev/null; then
  exec "$term" -e "$@" 2>&3 3>&-
fi
exec "$term" -e "$@"
