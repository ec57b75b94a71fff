-- The local cloud service's database: accounts in schema "auth", the synced rows in "public".
-- Applied by vantory-cloud when the database has no "auth.users" yet, and again after a test reset
-- (which drops both schemas first). Ids are text, not uuid: a uuid column would normalise upper-case
-- or 32-hex ids, which would then come back different from what the desktop sent and duplicate on pull.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'anon') THEN CREATE ROLE anon NOLOGIN; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'authenticated') THEN CREATE ROLE authenticated NOLOGIN; END IF;
END $$;

CREATE SCHEMA IF NOT EXISTS public;
CREATE SCHEMA auth;
GRANT USAGE ON SCHEMA public TO anon, authenticated;
GRANT USAGE ON SCHEMA auth TO anon, authenticated;

-- ---------------------------------------------------------------------------------------------
-- Accounts. Only the service itself (the connecting owner) reads and writes these tables.

CREATE TABLE auth.users (
  id text PRIMARY KEY,
  email text NOT NULL UNIQUE,
  encrypted_password text,
  email_confirmed_at timestamptz,
  confirmation_code_hash text,
  confirmation_sent_at timestamptz,
  recovery_code_hash text,
  recovery_sent_at timestamptz,
  last_sign_in_at timestamptz,
  raw_app_meta_data jsonb NOT NULL DEFAULT '{}',
  raw_user_meta_data jsonb NOT NULL DEFAULT '{}',
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE auth.identities (
  id text PRIMARY KEY,
  user_id text NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  provider text NOT NULL,
  provider_id text NOT NULL,
  identity_data jsonb NOT NULL DEFAULT '{}',
  last_sign_in_at timestamptz,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (provider, provider_id)
);

CREATE TABLE auth.sessions (
  id text PRIMARY KEY,
  user_id text NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  amr_method text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);

-- Refresh tokens are kept as SHA-256 digests only; a rotated token keeps its row (revoked_at set)
-- so that a second use can be told apart from an unknown token.
CREATE TABLE auth.refresh_tokens (
  token_hash text PRIMARY KEY,
  session_id text NOT NULL REFERENCES auth.sessions (id) ON DELETE CASCADE,
  user_id text NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  revoked_at timestamptz,
  parent_hash text,  -- the token this one replaced
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX refresh_tokens_session ON auth.refresh_tokens (session_id);

-- A Google sign-in between the authorize request and the identity page's answer.
CREATE TABLE auth.oauth_requests (
  state text PRIMARY KEY,
  provider text NOT NULL,
  redirect_to text NOT NULL,
  code_challenge text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);

-- An authorisation code waiting for its exchange (PKCE).
CREATE TABLE auth.flow_states (
  auth_code text PRIMARY KEY,
  user_id text NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
  code_challenge text NOT NULL,
  provider text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);

-- Sent mail: no mail server is reachable, so every message lands here and on the mailbox page.
CREATE TABLE auth.mails (
  id bigserial PRIMARY KEY,
  to_email text NOT NULL,
  kind text NOT NULL,
  subject text NOT NULL,
  body text NOT NULL,
  code text,
  created_at timestamptz NOT NULL DEFAULT now()
);

-- The signed-in account of the current request, from the claims the service sets per transaction.
-- Policies call it as a subquery, `(SELECT auth.uid())`: the planner then reads the claims once per
-- statement rather than parsing them again for every row the statement checks.
CREATE FUNCTION auth.uid() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('request.jwt.claims', true)::jsonb ->> 'sub', '')
$$;
GRANT EXECUTE ON FUNCTION auth.uid() TO anon, authenticated;

-- Every write of a synced row goes through this trigger, in the statement that writes it (the
-- upsert's ON CONFLICT update and the delete marker's UPDATE alike), with the row locked:
--
-- * The newer row stays. `client_updated_at` keeps the stamp that the stored row's own writer gave
--   it (the device's `updated_at` as sent). An update whose stamp is older than that is dropped
--   (RETURN NULL: the statement succeeds and the stored row is untouched), so an upload retried
--   late, or made on a copy older than what another device has stored since, never replaces it;
--   the device that sent it reads the stored row back on its next pull. Equal stamps let the
--   incoming row through, so a retry of the very write that is stored changes nothing. An update
--   that does not set `updated_at` at all counts as made now; a row stored without a stamp of its
--   own has none, and any update replaces it.
-- * updated_at then takes the service's clock, so a row that arrives late still sorts after every
--   pull cursor handed out before it. Tests turn that part off per request
--   (vantory.stamp_updated_at = 'off') to show what it prevents; the newer-row rule stays on.
--
-- A merging upload that would change nothing in a stored row (its sent columns and writer's stamp
-- as stored) does not reach this trigger's update at all when its answer carries no rows: the
-- service's ON CONFLICT update skips that row, which keeps its stamp (cloud/rest_query.cpp).
--
-- An upsert runs the insert's trigger on the proposed row before it finds the conflict, and its
-- update then reads that row (EXCLUDED) as the trigger left it, with the service's stamp in place
-- of the sender's. So the insert's trigger notes both stamps for the transaction, and the update's
-- trigger takes the sender's back when it meets exactly that service stamp.
CREATE FUNCTION public.stamp_updated_at() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  sent timestamptz := NEW.updated_at;
  stamping boolean := coalesce(current_setting('vantory.stamp_updated_at', true), '') <> 'off';
  proposed text;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    proposed := nullif(current_setting('vantory.proposed_stamp', true), '');
    IF proposed IS NOT NULL AND NEW.updated_at = proposed::timestamptz THEN
      sent := nullif(current_setting('vantory.proposed_sent', true), '')::timestamptz;
    ELSIF NEW.updated_at IS NOT DISTINCT FROM OLD.updated_at THEN
      sent := clock_timestamp();
    END IF;
    IF OLD.client_updated_at IS NOT NULL AND OLD.client_updated_at > sent THEN
      RETURN NULL;
    END IF;
  END IF;
  NEW.client_updated_at := sent;
  IF stamping THEN
    NEW.updated_at := clock_timestamp();
  END IF;
  IF TG_OP = 'INSERT' THEN
    PERFORM set_config('vantory.proposed_stamp', coalesce(NEW.updated_at::text, ''), true),
            set_config('vantory.proposed_sent', coalesce(sent::text, ''), true);
  END IF;
  RETURN NEW;
END $$;

-- ---------------------------------------------------------------------------------------------
-- Synced tables: the columns the desktop uploads, owner in user_id (auth_user_id for profiles).
-- jsonb for JSON, bigint where the desktop's column is INTEGER, double precision where it is REAL,
-- boolean for flags; times other than created_at/updated_at stay text as the desktop wrote them.

CREATE TABLE public.profiles (
  auth_user_id text PRIMARY KEY,
  display_name text,
  email text,
  avatar_url text,
  timezone text,
  work_schedule jsonb NOT NULL DEFAULT '{}',
  daily_goal_hours double precision,
  idle_threshold_minutes bigint,
  break_interval_minutes bigint,
  data_retention_days bigint,
  notifications_enabled boolean,
  onboarding_completed boolean NOT NULL DEFAULT false,
  onboarding_data jsonb NOT NULL DEFAULT '{}',
  privacy_consent_data jsonb NOT NULL DEFAULT '{}',
  settings_data jsonb NOT NULL DEFAULT '{}',
  last_synced_at timestamptz,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.onboarding_responses (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  question_key text NOT NULL,
  response_value jsonb NOT NULL DEFAULT '{}',
  onboarding_version text NOT NULL DEFAULT 'v1',
  answered_at text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL,
  UNIQUE (user_id, question_key, onboarding_version)
);

CREATE TABLE public.privacy_consents (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  policy_version text NOT NULL,
  accepted_at text,
  consent_text_hash text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL,
  UNIQUE (user_id, policy_version)
);

CREATE TABLE public.clients (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  name text NOT NULL,
  contact_name text,
  email text,
  notes text,
  default_rate double precision,
  status text NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'archived')),
  archived_at text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL
);

CREATE TABLE public.projects (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  client_id text,
  name text NOT NULL,
  color text,
  description text,
  icon text,
  billing_method text,
  rate double precision,
  status text,
  archived_at text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL
);

CREATE TABLE public.time_entries (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  project_id text,
  entry_type text,
  date_local text,
  start_time text NOT NULL,
  end_time text,
  start_at bigint,
  end_at bigint,
  duration bigint,
  duration_ms bigint NOT NULL DEFAULT 0 CHECK (duration_ms >= 0),
  is_active boolean NOT NULL DEFAULT false,
  last_activity_at text,
  productive_time bigint NOT NULL DEFAULT 0,
  idle_time bigint NOT NULL DEFAULT 0,
  break_time bigint NOT NULL DEFAULT 0,
  productive_ms bigint NOT NULL DEFAULT 0,
  idle_ms bigint NOT NULL DEFAULT 0,
  break_ms bigint NOT NULL DEFAULT 0,
  context_switches_count bigint NOT NULL DEFAULT 0,
  template_id text,
  note text,
  tags jsonb NOT NULL DEFAULT '[]',
  status text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL
);

CREATE TABLE public.activity_entries (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  time_entry_id text NOT NULL,
  left_clicks bigint NOT NULL DEFAULT 0,
  right_clicks bigint NOT NULL DEFAULT 0,
  middle_clicks bigint NOT NULL DEFAULT 0,
  total_clicks bigint NOT NULL DEFAULT 0,
  keystrokes bigint NOT NULL DEFAULT 0,
  scroll_count bigint NOT NULL DEFAULT 0,
  mouse_distance double precision NOT NULL DEFAULT 0,
  avg_intensity double precision,
  peak_intensity double precision,
  created_at_ms bigint,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL,
  UNIQUE (user_id, time_entry_id)
);

CREATE TABLE public.app_entries (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  time_entry_id text NOT NULL,
  project_id text,
  app_name text NOT NULL,
  window_title text,
  icon_key text,
  start_time text NOT NULL,
  end_time text,
  duration bigint NOT NULL DEFAULT 0,
  productive_time bigint NOT NULL DEFAULT 0,
  idle_time bigint NOT NULL DEFAULT 0,
  break_time bigint NOT NULL DEFAULT 0,
  avg_intensity double precision,
  peak_intensity double precision,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL
);

CREATE TABLE public.app_icons (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  app_name text NOT NULL,
  icon_key text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL,
  UNIQUE (user_id, app_name)
);

CREATE TABLE public.app_category_map (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  app_name text NOT NULL,
  category text,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL,
  UNIQUE (user_id, app_name)
);

CREATE TABLE public.focus_templates (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  name text NOT NULL,
  template_type text NOT NULL,
  work_minutes double precision,
  break_minutes double precision,
  description text,
  short_label text,
  color text,
  is_default boolean NOT NULL DEFAULT false,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL
);

CREATE TABLE public.autostart_rules (
  id text PRIMARY KEY,
  user_id text NOT NULL,
  app_name text NOT NULL,
  exe_path text,
  trigger_enabled boolean NOT NULL DEFAULT false,
  deleted boolean NOT NULL DEFAULT false,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL
);

-- Triggers, grants and row-level security, the same for every synced table: a signed-in account
-- reads and writes only its own rows; the publishable key alone reaches nothing.
DO $$
DECLARE
  t text;
  owner_column text;
BEGIN
  FOREACH t IN ARRAY ARRAY['profiles', 'onboarding_responses', 'privacy_consents', 'clients', 'projects',
                           'time_entries', 'activity_entries', 'app_entries', 'app_icons', 'app_category_map',
                           'focus_templates', 'autostart_rules']
  LOOP
    owner_column := CASE WHEN t = 'profiles' THEN 'auth_user_id' ELSE 'user_id' END;
    EXECUTE format('ALTER TABLE public.%I ADD COLUMN client_updated_at timestamptz', t);
    -- The pull's keyset: the owner's rows in (updated_at, id) order, read after a cursor.
    IF t <> 'profiles' THEN
      EXECUTE format('CREATE INDEX %I ON public.%I (user_id, updated_at, id)', t || '_pull', t);
    END IF;
    EXECUTE format('CREATE TRIGGER stamp_updated_at BEFORE INSERT OR UPDATE ON public.%I '
                   'FOR EACH ROW EXECUTE FUNCTION public.stamp_updated_at()', t);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE ON public.%I TO authenticated', t);
    EXECUTE format('ALTER TABLE public.%I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('CREATE POLICY own_rows ON public.%I TO authenticated USING (%I = (SELECT auth.uid())) '
                   'WITH CHECK (%I = (SELECT auth.uid()))', t, owner_column, owner_column);
  END LOOP;
END $$;

-- The user record as the auth calls answer it.
CREATE FUNCTION auth.user_json(uid text) RETURNS jsonb LANGUAGE sql STABLE AS $$
  SELECT jsonb_build_object(
    'id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email, 'phone', '',
    'email_confirmed_at', u.email_confirmed_at, 'confirmed_at', u.email_confirmed_at,
    'confirmation_sent_at', u.confirmation_sent_at, 'recovery_sent_at', u.recovery_sent_at,
    'last_sign_in_at', u.last_sign_in_at,
    'app_metadata', u.raw_app_meta_data || jsonb_build_object(
      'provider', coalesce(u.raw_app_meta_data ->> 'provider', 'email'),
      'providers', coalesce((SELECT jsonb_agg(DISTINCT i.provider) FROM auth.identities i WHERE i.user_id = u.id),
                            '["email"]'::jsonb)),
    'user_metadata', u.raw_user_meta_data,
    'identities', coalesce((SELECT jsonb_agg(jsonb_build_object(
        'identity_id', i.id, 'id', i.provider_id, 'user_id', i.user_id, 'identity_data', i.identity_data,
        'provider', i.provider, 'email', i.identity_data ->> 'email', 'last_sign_in_at', i.last_sign_in_at,
        'created_at', i.created_at, 'updated_at', i.updated_at) ORDER BY i.created_at)
      FROM auth.identities i WHERE i.user_id = u.id), '[]'::jsonb),
    'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)
  FROM auth.users u WHERE u.id = uid
$$;

-- ---------------------------------------------------------------------------------------------
-- The weekly leaderboard. The tables are reached only through the six leaderboard_* functions
-- (the row interface's RPC route); row-level security lets an account read its own rows and no
-- one else's, and no account may write them directly.

CREATE TABLE public.leaderboard_members (
  user_id text PRIMARY KEY,
  -- Changes with every rename, so that a report made on an old board row no longer matches.
  row_key text NOT NULL UNIQUE DEFAULT gen_random_uuid()::text,
  display_name text NOT NULL,
  country text CHECK (country IS NULL OR country ~ '^[A-Z]{2}$'),
  renamed_at timestamptz,
  hidden_by_moderator boolean NOT NULL DEFAULT false,
  joined_at timestamptz NOT NULL DEFAULT now(),
  -- Leaving keeps the row, so that joining again cannot shed a moderator's hiding, the reports or the
  -- once-a-day rename limit; the name itself goes, and only its digest stays to tell a rename apart.
  left_at timestamptz,
  name_digest text
);

CREATE TABLE public.leaderboard_weeks (
  user_id text NOT NULL REFERENCES public.leaderboard_members (user_id) ON DELETE CASCADE,
  week date NOT NULL CHECK (extract(isodow FROM week) = 1),
  active_minutes integer NOT NULL CHECK (active_minutes BETWEEN 0 AND 4200),
  days_counted integer NOT NULL CHECK (days_counted BETWEEN 0 AND 7),
  submitted_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, week),
  CHECK (active_minutes <= days_counted * 600)
);

-- One report per reporter and member; a member that three people reported is hidden, whatever
-- name it takes later.
CREATE TABLE public.leaderboard_reports (
  reporter_id text NOT NULL,
  member_id text NOT NULL REFERENCES public.leaderboard_members (user_id) ON DELETE CASCADE,
  display_name text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (reporter_id, member_id)
);

DO $$
DECLARE
  t text;
  owner_column text;
BEGIN
  FOREACH t IN ARRAY ARRAY['leaderboard_members', 'leaderboard_weeks', 'leaderboard_reports'] LOOP
    owner_column := CASE WHEN t = 'leaderboard_reports' THEN 'reporter_id' ELSE 'user_id' END;
    EXECUTE format('ALTER TABLE public.%I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('GRANT SELECT ON public.%I TO authenticated', t);
    EXECUTE format('CREATE POLICY own_rows ON public.%I FOR SELECT TO authenticated USING (%I = (SELECT auth.uid()))',
                   t, owner_column);
  END LOOP;
END $$;

-- The signed-in account, or 42501 for a caller without one.
CREATE FUNCTION public.leaderboard_caller() RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  uid text := auth.uid();
BEGIN
  IF uid IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'Sign in to use the leaderboard.';
  END IF;
  RETURN uid;
END $$;

CREATE FUNCTION public.leaderboard_hidden(member text) RETURNS boolean LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT m.hidden_by_moderator FROM public.leaderboard_members m WHERE m.user_id = member), false)
      OR (SELECT count(*) FROM public.leaderboard_reports r WHERE r.member_id = member) >= 3
$$;

-- The visible members with active time in a week, ranked; equal minutes share a place.
CREATE FUNCTION public.leaderboard_ranking(p_week date)
RETURNS TABLE (user_id text, row_key text, rank bigint, tied boolean, display_name text, country text,
               active_minutes integer, days_counted integer)
LANGUAGE sql STABLE AS $$
  SELECT s.user_id, s.row_key, rank() OVER (ORDER BY s.active_minutes DESC),
         count(*) OVER (PARTITION BY s.active_minutes) > 1, s.display_name, s.country, s.active_minutes,
         s.days_counted
  FROM (SELECT m.user_id, m.row_key, m.display_name, m.country, w.active_minutes, w.days_counted
        FROM public.leaderboard_members m
        JOIN public.leaderboard_weeks w ON w.user_id = m.user_id AND w.week = p_week
        WHERE w.active_minutes > 0 AND NOT public.leaderboard_hidden(m.user_id)) s
$$;

CREATE FUNCTION public.leaderboard_join(p_name text, p_country text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := public.leaderboard_caller();
  clean text := btrim(regexp_replace(coalesce(p_name, ''), '\s+', ' ', 'g'));
  existing public.leaderboard_members;
BEGIN
  IF clean ~ '[[:cntrl:]\u00AD\u115F\u1160\u200B\u200C\u200E\u200F\u202A-\u202E\u2060-\u2064\u2066-\u2069\u3164\uFEFF\uFFA0]'
     OR char_length(clean) NOT BETWEEN 2 AND 24
     OR char_length(regexp_replace(clean, '[^[:alnum:]]', '', 'g')) < 2 THEN
    RAISE EXCEPTION USING ERRCODE = '23514', MESSAGE = 'That name can''t be used.';
  END IF;
  IF p_country IS NOT NULL AND p_country !~ '^[A-Z]{2}$' THEN
    RAISE EXCEPTION USING ERRCODE = '23514', MESSAGE = 'That country can''t be used.';
  END IF;
  SELECT * INTO existing FROM public.leaderboard_members WHERE user_id = uid FOR UPDATE;
  IF NOT FOUND THEN
    INSERT INTO public.leaderboard_members (user_id, display_name, country, name_digest)
    VALUES (uid, clean, p_country, md5(clean));
    RETURN true;
  END IF;
  IF existing.name_digest IS DISTINCT FROM md5(clean) THEN
    IF existing.renamed_at > now() - interval '1 day' THEN
      RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'You can change your name once a day.';
    END IF;
    -- A member who joined before leaving and comes back under another name has renamed.
    UPDATE public.leaderboard_members
       SET display_name = clean, country = p_country, renamed_at = now(), row_key = gen_random_uuid()::text,
           name_digest = md5(clean), left_at = NULL
     WHERE user_id = uid;
  ELSE
    UPDATE public.leaderboard_members SET display_name = clean, country = p_country, left_at = NULL
     WHERE user_id = uid;
  END IF;
  RETURN true;
END $$;

CREATE FUNCTION public.leaderboard_leave() RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := public.leaderboard_caller();
BEGIN
  DELETE FROM public.leaderboard_weeks WHERE user_id = uid;
  UPDATE public.leaderboard_members SET left_at = now(), display_name = '', country = NULL
   WHERE user_id = uid AND left_at IS NULL;
  RETURN true;
END $$;

-- Refused (false): not joined, hidden, a day that is not a Monday, a week outside the last two,
-- or figures beyond the daily cap.
CREATE FUNCTION public.leaderboard_submit(p_week date, p_minutes integer, p_days integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := public.leaderboard_caller();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.leaderboard_members WHERE user_id = uid AND left_at IS NULL)
     OR public.leaderboard_hidden(uid)
     OR p_week IS NULL OR extract(isodow FROM p_week) <> 1
     OR p_week NOT BETWEEN current_date - 15 AND current_date + 1
     OR p_days IS NULL OR p_days NOT BETWEEN 0 AND 7
     OR p_minutes IS NULL OR p_minutes < 0 OR p_minutes > p_days * 600 THEN
    RETURN false;
  END IF;
  INSERT INTO public.leaderboard_weeks (user_id, week, active_minutes, days_counted)
  VALUES (uid, p_week, p_minutes, p_days)
  ON CONFLICT (user_id, week) DO UPDATE
    SET active_minutes = EXCLUDED.active_minutes, days_counted = EXCLUDED.days_counted, submitted_at = now();
  RETURN true;
END $$;

CREATE FUNCTION public.leaderboard_top(p_week date, p_limit integer)
RETURNS TABLE (row_key text, rank bigint, tied boolean, display_name text, country text, active_minutes integer,
               days_counted integer, is_me boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := public.leaderboard_caller();
BEGIN
  RETURN QUERY
  SELECT r.row_key, r.rank, r.tied, r.display_name, r.country, r.active_minutes, r.days_counted, r.user_id = uid
  FROM public.leaderboard_ranking(p_week) r
  ORDER BY r.rank, r.display_name
  LIMIT least(greatest(coalesce(p_limit, 10), 0), 10);
END $$;

CREATE FUNCTION public.leaderboard_me(p_week date) RETURNS json
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := public.leaderboard_caller();
  m public.leaderboard_members;
  w public.leaderboard_weeks;
  place bigint;
  people bigint;
  hidden boolean;
BEGIN
  SELECT count(*) INTO people FROM public.leaderboard_ranking(p_week);
  SELECT * INTO m FROM public.leaderboard_members WHERE user_id = uid AND left_at IS NULL;
  IF NOT FOUND THEN
    RETURN json_build_object('joined', false, 'display_name', '', 'country', NULL, 'hidden', false,
                             'hidden_reason', NULL, 'rank', NULL, 'active_minutes', 0, 'days_counted', 0,
                             'people', people);
  END IF;
  SELECT * INTO w FROM public.leaderboard_weeks WHERE user_id = uid AND week = p_week;
  SELECT r.rank INTO place FROM public.leaderboard_ranking(p_week) r WHERE r.user_id = uid;
  hidden := public.leaderboard_hidden(uid);
  RETURN json_build_object(
    'joined', true, 'display_name', m.display_name, 'country', m.country, 'hidden', hidden,
    'hidden_reason', CASE WHEN m.hidden_by_moderator THEN 'moderator' WHEN hidden THEN 'reports' END,
    'rank', place, 'active_minutes', coalesce(w.active_minutes, 0), 'days_counted', coalesce(w.days_counted, 0),
    'people', people);
END $$;

-- False: the reporter has not joined, the key is unknown (the name changed) or the reporter's own,
-- the member was reported by this reporter already, or ten reports were sent in the last day.
CREATE FUNCTION public.leaderboard_report(p_row_key text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := public.leaderboard_caller();
  target public.leaderboard_members;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM public.leaderboard_members WHERE user_id = uid AND left_at IS NULL) THEN
    RETURN false;
  END IF;
  SELECT * INTO target FROM public.leaderboard_members WHERE row_key = p_row_key AND left_at IS NULL;
  IF NOT FOUND OR target.user_id = uid THEN RETURN false; END IF;
  IF (SELECT count(*) FROM public.leaderboard_reports
      WHERE reporter_id = uid AND created_at > now() - interval '1 day') >= 10 THEN
    RETURN false;
  END IF;
  INSERT INTO public.leaderboard_reports (reporter_id, member_id, display_name)
  VALUES (uid, target.user_id, target.display_name)
  ON CONFLICT DO NOTHING;
  RETURN FOUND;
END $$;

-- ---------------------------------------------------------------------------------------------
-- Workspaces: the settings' Workspace tab reads the account's first membership and its workspace,
-- and an owner or admin renames it through rename_org. An account reads only its own memberships
-- and the workspaces it belongs to; no one writes the tables directly.

CREATE TABLE public.orgs (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  name text,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE public.org_members (
  org_id text NOT NULL REFERENCES public.orgs (id) ON DELETE CASCADE,
  user_id text NOT NULL,
  role text NOT NULL DEFAULT 'member',
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (org_id, user_id)
);

ALTER TABLE public.orgs ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.org_members ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.orgs, public.org_members TO authenticated;
CREATE POLICY own_rows ON public.org_members FOR SELECT TO authenticated USING (user_id = (SELECT auth.uid()));
CREATE POLICY member_orgs ON public.orgs FOR SELECT TO authenticated
  USING (EXISTS (SELECT 1 FROM public.org_members m WHERE m.org_id = orgs.id AND m.user_id = (SELECT auth.uid())));

-- The stored name; 42501 for a caller who is not the workspace's owner or admin.
CREATE FUNCTION public.rename_org(p_org_id text, p_name text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  uid text := auth.uid();
  clean text := btrim(coalesce(p_name, ''));
  stored text;
BEGIN
  IF uid IS NULL OR NOT EXISTS (SELECT 1 FROM public.org_members
                                WHERE org_id = p_org_id AND user_id = uid AND role IN ('owner', 'admin')) THEN
    RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = 'Only an owner or admin can rename the workspace.';
  END IF;
  IF char_length(clean) NOT BETWEEN 1 AND 60 THEN
    RAISE EXCEPTION USING ERRCODE = '23514', MESSAGE = 'A workspace name has 1 to 60 characters.';
  END IF;
  UPDATE public.orgs SET name = clean WHERE id = p_org_id RETURNING name INTO stored;
  RETURN stored;
END $$;

-- Only these calls are offered to signed-in accounts; the helpers stay the service's own.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.stamp_updated_at() TO anon, authenticated;
GRANT EXECUTE ON FUNCTION public.leaderboard_join(text, text), public.leaderboard_leave(),
  public.leaderboard_submit(date, integer, integer), public.leaderboard_top(date, integer),
  public.leaderboard_me(date), public.leaderboard_report(text), public.rename_org(text, text) TO authenticated;

-- ---------------------------------------------------------------------------------------------
-- upgrade: everything below may run again. Start-up runs it on a database an earlier version
-- made, so what it adds reaches databases that already hold accounts.

-- Every account is a workspace: one named for the account, with the account as its owner, made
-- with the account (and once for the accounts made before this rule).
CREATE OR REPLACE FUNCTION auth.workspace_name(meta jsonb, email text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT left(coalesce(nullif(btrim(meta->>'display_name'), ''), nullif(btrim(meta->>'full_name'), ''),
                       nullif(split_part(email, '@', 1), ''), 'My workspace'), 60)
$$;

CREATE OR REPLACE FUNCTION auth.make_workspace(p_user_id text, p_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  org text;
BEGIN
  IF EXISTS (SELECT 1 FROM public.org_members WHERE user_id = p_user_id) THEN RETURN; END IF;
  INSERT INTO public.orgs (name) VALUES (p_name) RETURNING id INTO org;
  INSERT INTO public.org_members (org_id, user_id, role) VALUES (org, p_user_id, 'owner');
END $$;

CREATE OR REPLACE FUNCTION auth.workspace_of_new_user() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM auth.make_workspace(NEW.id, auth.workspace_name(NEW.raw_user_meta_data, NEW.email));
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS users_workspace ON auth.users;
CREATE TRIGGER users_workspace AFTER INSERT ON auth.users
  FOR EACH ROW EXECUTE FUNCTION auth.workspace_of_new_user();

SELECT auth.make_workspace(u.id, auth.workspace_name(u.raw_user_meta_data, u.email))
FROM auth.users u WHERE NOT EXISTS (SELECT 1 FROM public.org_members m WHERE m.user_id = u.id);

-- Bug reports and ideas sent from the Help tab. Schema "service" is the service's own: no role
-- of the row interface may use it, so nobody reads these through the row routes.
CREATE SCHEMA IF NOT EXISTS service;
REVOKE ALL ON SCHEMA service FROM PUBLIC;

CREATE TABLE IF NOT EXISTS service.feedback (
  id bigserial PRIMARY KEY,
  board text NOT NULL CHECK (board IN ('bugs', 'features')),
  platform text NOT NULL,
  title text NOT NULL,
  body text NOT NULL,
  author_name text NOT NULL,
  email text NOT NULL,
  device_id text,
  client text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
