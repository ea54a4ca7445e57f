#!/usr/bin/env bash
# Starts Debian's PostgreSQL cluster for the database tests, creates their
# role and database when missing and exports KM_TEST_PG with the connection
# settings. km_stop_postgres stops the cluster again if km_start_postgres
# started it.
KM_PG_VERSION="${KM_PG_VERSION:-15}"
KM_PG_CLUSTER="${KM_PG_CLUSTER:-main}"
KM_PG_STARTED_HERE=0

km_pg_psql() {
  local sql="$1"
  if [ "$(id -u)" -eq 0 ]; then
    su postgres -c "psql -X -q -tA -v ON_ERROR_STOP=1 -c \"$sql\""
  else
    sudo -u postgres psql -X -q -tA -v ON_ERROR_STOP=1 -c "$sql"
  fi
}

km_start_postgres() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! pg_lsclusters -h | awk -v v="$KM_PG_VERSION" -v c="$KM_PG_CLUSTER" '$1==v && $2==c {print $4}' | grep -q online; then
    $sudo pg_ctlcluster "$KM_PG_VERSION" "$KM_PG_CLUSTER" start
    KM_PG_STARTED_HERE=1
  fi
  local port
  port="$(pg_lsclusters -h | awk -v v="$KM_PG_VERSION" -v c="$KM_PG_CLUSTER" '$1==v && $2==c {print $3}')"
  local user=km_test db=km_test password="${KM_TEST_PG_PASSWORD:-km_test_pw}"
  if [ "$(km_pg_psql "SELECT 1 FROM pg_roles WHERE rolname = '$user'")" != "1" ]; then
    km_pg_psql "CREATE ROLE $user LOGIN PASSWORD '$password'"
  else
    km_pg_psql "ALTER ROLE $user LOGIN PASSWORD '$password'"
  fi
  if [ "$(km_pg_psql "SELECT 1 FROM pg_database WHERE datname = '$db'")" != "1" ]; then
    km_pg_psql "CREATE DATABASE $db OWNER $user"
  fi
  export KM_TEST_PG="host=127.0.0.1 port=$port dbname=$db user=$user password=$password"
}

km_stop_postgres() {
  if [ "$KM_PG_STARTED_HERE" = "1" ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo pg_ctlcluster "$KM_PG_VERSION" "$KM_PG_CLUSTER" stop || true
  fi
}
