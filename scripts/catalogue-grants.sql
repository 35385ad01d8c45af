-- Rights on one catalogue database, run by a superuser after `ledestimate-cli catalogue init`:
--   psql -U postgres -d ledestimate -f scripts/catalogue-grants.sql
-- Estimators read; the editor also writes the module and price tables, but not the schema
-- version.
grant usage on schema public to ledestimate_estimator, ledestimate_editor;
grant select on all tables in schema public to ledestimate_estimator, ledestimate_editor;
grant insert, update, delete on all tables in schema public to ledestimate_editor;
revoke insert, update, delete on catalogue_schema from ledestimate_editor;
-- Only the catalogue's own roles may connect, and nobody makes temporary tables in it. (The
-- pg_hba.conf lines of the README keep these roles out of every other database, postgres and
-- template1 included.) The database is the one the script runs on, whatever its name.
do $$
begin
    execute format('revoke connect, temporary on database %I from public', current_database());
    execute format('grant connect on database %I to ledestimate_owner, ledestimate_editor, '
                   'ledestimate_estimator', current_database());
end
$$;
