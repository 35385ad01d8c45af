-- Rights on one catalogue database, run by a superuser after `ledestimate-cli catalogue init`:
--   psql -U postgres -d ledestimate -f scripts/catalogue-grants.sql
-- Estimators read; the editor also writes the module and price tables, but not the schema
-- version.
grant usage on schema public to ledestimate_estimator, ledestimate_editor;
grant select on all tables in schema public to ledestimate_estimator, ledestimate_editor;
grant insert, update, delete on all tables in schema public to ledestimate_editor;
revoke insert, update, delete on catalogue_schema from ledestimate_editor;
