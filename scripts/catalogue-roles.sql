-- The roles of a team catalogue, created once per PostgreSQL server by a superuser:
--   psql -U postgres -f scripts/catalogue-roles.sql
-- Give each a password afterwards (\password ledestimate_editor in psql); the desks keep it
-- in ~/.pgpass, never in ledestimate.ini.
create role ledestimate_owner login;     -- runs `ledestimate-cli catalogue init`, owns the tables
create role ledestimate_editor login;    -- the desk that maintains modules and prices
create role ledestimate_estimator login; -- every other desk: reads only
