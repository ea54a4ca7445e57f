#!/usr/bin/env bash
# Starts a CUPS scheduler of the tests' own, in a private folder and on a
# private socket (it never touches the host's CUPS configuration), with one
# queue "PDF" that prints into PDF files through cups-pdf. Exports
# CUPS_SERVER, so that every CUPS client (lp, lpstat, Qt's printers) talks
# to it, and for the tests KM_TEST_CUPS_PRINTER (the queue),
# KM_TEST_CUPS_OUT (where cups-pdf writes the jobs: its "Out" setting for
# this user, $HOME/PDF on Debian) and KM_TEST_CUPS_PAGELOG (the page log: a
# line per job with its sheets, copies included, the copies asked for and
# the job's title). km_stop_cups stops the scheduler and removes the folder.
#
# cups-pdf must run as root, so the scheduler does (through sudo when the
# tests do not run as root); its filters run as the "lp" user.
KM_CUPS_DIR=""
KM_CUPS_PID=""

km_cups_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

km_start_cups() {
  KM_CUPS_DIR="$(mktemp -d /tmp/km-cups.XXXXXX)"
  local d="$KM_CUPS_DIR"
  mkdir -p "$d/root" "$d/spool" "$d/cache" "$d/state" "$d/log" "$d/tmp"
  chmod 755 "$d"
  chmod 1777 "$d/tmp"
  cat > "$d/root/cupsd.conf" <<CONF
Listen $d/cups.sock
LogLevel warn
PageLogFormat %p %u %j %T %P %C copies=%{copies} %{job-name}
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat > "$d/root/cups-files.conf" <<CONF
ServerRoot $d/root
RequestRoot $d/spool
CacheDir $d/cache
StateDir $d/state
TempDir $d/tmp
AccessLog $d/log/access_log
ErrorLog $d/log/error_log
PageLog $d/log/page_log
LogFilePerm 0644
SystemGroup root
User lp
Group lp
CONF
  km_cups_sudo chown -R root:root "$d/root"
  # Started directly (not in a function's subshell), so that its process
  # (or sudo, which hands the stop signal on) is the one stopped at the end.
  if [ "$(id -u)" -eq 0 ]; then
    cupsd -f -c "$d/root/cupsd.conf" -s "$d/root/cups-files.conf" > "$d/log/cupsd.out" 2>&1 &
  else
    sudo cupsd -f -c "$d/root/cupsd.conf" -s "$d/root/cups-files.conf" > "$d/log/cupsd.out" 2>&1 &
  fi
  KM_CUPS_PID=$!
  export CUPS_SERVER="$d/cups.sock"
  local i
  for i in $(seq 1 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "The CUPS scheduler did not start:" >&2
    cat "$d/log/cupsd.out" "$d/log/error_log" >&2 2>/dev/null
    return 1
  fi
  km_cups_sudo env CUPS_SERVER="$CUPS_SERVER" lpadmin -p PDF -v cups-pdf:/ \
    -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>&1 | grep -v "deprecated" >&2 || true
  km_cups_sudo env CUPS_SERVER="$CUPS_SERVER" lpadmin -d PDF
  local out
  out="$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1 || true)"
  out="${out:-'${HOME}/PDF'}"
  export KM_TEST_CUPS_PRINTER=PDF
  export KM_TEST_CUPS_OUT="${out/'${HOME}'/$HOME}"
  export KM_TEST_CUPS_PAGELOG="$d/log/page_log"
}

km_stop_cups() {
  if [ -n "$KM_CUPS_PID" ]; then
    km_cups_sudo kill "$KM_CUPS_PID" 2>/dev/null || true
    wait "$KM_CUPS_PID" 2>/dev/null || true
    KM_CUPS_PID=""
  fi
  if [ -n "$KM_CUPS_DIR" ]; then
    km_cups_sudo rm -rf "$KM_CUPS_DIR"
    KM_CUPS_DIR=""
  fi
}
