#!/bin/sh
# bench_schema.sh - prints the SQL of a PostgreSQL schema for catalog_bench:
# N tables of 12 columns, each with a two-column primary key, a unique index
# and a foreign key to the table before it.
#   bench/bench_schema.sh SCHEMA N
set -eu
schema=$1
n=$2
echo "drop schema if exists $schema cascade;"
echo "create schema $schema;"
i=0
while [ "$i" -lt "$n" ]; do
  t=$(printf 'bench_t%05d' "$i")
  fk=""
  if [ "$i" -gt 0 ]; then
    fk=", foreign key (parent_id, parent_line) references $schema.$(printf 'bench_t%05d' $((i - 1))) (id, line)"
  fi
  echo "create table $schema.$t (id integer not null, line integer not null, parent_id integer," \
       "parent_line integer, name varchar(40) not null, code char(8), amount numeric(10,2), quantity smallint," \
       "price double precision, created timestamp, due date, note varchar(200)," \
       "primary key (id, line), unique (code)$fk);"
  i=$((i + 1))
done
