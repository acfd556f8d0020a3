# Sourced: starts a throw-away PostgreSQL server on this machine, stopped and removed when the
# sourcing shell exits, with the two logins the program uses, and exports VELTRANE_TEST_PG naming
# it. Port: VELTRANE_PG_PORT (default 55432).
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pgbin" ]; then
  echo "PostgreSQL is not installed" >&2
  exit 1
fi
pgdir=$(mktemp -d /tmp/veltrane-pg.XXXXXX)
chown postgres:postgres "$pgdir" 2>/dev/null || true
port=${VELTRANE_PG_PORT:-55432}
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
as_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
# A port another server holds fails the start: never go on with that other server.
if ! as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w \
  -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null; then
  echo "PostgreSQL did not start on port $port (taken? VELTRANE_PG_PORT names another):" >&2
  tail -n 3 "$pgdir/log" >&2
  rm -rf "$pgdir"
  exit 1
fi
stop_pg() { as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m fast stop >/dev/null 2>&1 || true; rm -rf "$pgdir"; }
trap stop_pg EXIT

# The program never logs in as the superuser: an ordinary owner of the test database, and the
# SELECT-only login that stored print-format SQL runs as. The owner may create databases on this
# test server only: the tests copy each test's database from one prepared per test program
# (tests/support/db_fixture.cpp; without it each test builds its schema, slower).
as_pg "$pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 >/dev/null <<'SQL'
CREATE ROLE veltrane LOGIN PASSWORD 'veltrane-test' NOSUPERUSER CREATEDB NOCREATEROLE;
CREATE ROLE veltrane_read LOGIN PASSWORD 'veltrane-read-test' NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;
CREATE DATABASE veltrane OWNER veltrane;
REVOKE ALL ON DATABASE veltrane FROM PUBLIC;
GRANT CONNECT ON DATABASE veltrane TO veltrane_read;
SQL

export VELTRANE_TEST_PG="host=127.0.0.1;port=$port;user=veltrane;password=veltrane-test;dbname=veltrane;rouser=veltrane_read;ropassword=veltrane-read-test"
