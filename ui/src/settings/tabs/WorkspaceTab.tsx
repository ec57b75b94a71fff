// The account's cloud workspace and the profile's billing defaults.
import { useEffect, useRef, useState } from 'react';
import { Pencil } from 'lucide-react';
import { useAuth } from '../../cloud/authContext';
import { cloudClient, isCloudConfigured } from '../../cloud/cloudClient';
import { Chip, PillSelect, Row, Section } from '../controls';
import { accountEmail, accountInitial, accountName, checkWorkspaceName, readCachedWorkspace, renameErrorText, roleLabel, roleOf, workspaceKey, WORKSPACE_NAME_LIMIT, type Workspace } from '../model/account';
import { readWorkspace, renameWorkspace } from '../model/workspaceCalls';
import { currencyChoices, parseRate, rateFieldText, rateShown, ROUNDING_CHOICES, roundingShown } from '../model/money';
import type { TabProps } from './tabParts';
import { errorMessage } from '../../kit/services/errorMessage';

function useOnline(): boolean {
  const [online, setOnline] = useState(() => navigator.onLine);
  useEffect(() => {
    const on = () => setOnline(true);
    const off = () => setOnline(false);
    window.addEventListener('online', on);
    window.addEventListener('offline', off);
    return () => {
      window.removeEventListener('online', on);
      window.removeEventListener('offline', off);
    };
  }, []);
  return online;
}

function cache(accountId: string, w: Workspace) {
  try {
    window.localStorage.setItem(workspaceKey(accountId), JSON.stringify(w));
  } catch {
    // Unavailable storage: the record lasts while the tab shows.
  }
}

/** The cached workspace at once, then the hosted backend's when signed in and online. */
function useWorkspace(accountId: string | null, online: boolean) {
  const [workspace, setWorkspace] = useState<Workspace | null>(() => readCachedWorkspace(window.localStorage, accountId));
  const [loading, setLoading] = useState(false);
  const current = useRef(accountId);
  current.current = accountId;
  useEffect(() => {
    setWorkspace(readCachedWorkspace(window.localStorage, accountId));
    if (!accountId || !isCloudConfigured || !online) return;
    let live = true;
    setLoading(true);
    void (async () => {
      try {
        const w = await readWorkspace(cloudClient, accountId);
        if (!w || !live || current.current !== accountId) return;
        setWorkspace(w);
        cache(accountId, w);
      } catch {
        // Silent: the cached record stays.
      } finally {
        if (live) setLoading(false);
      }
    })();
    return () => {
      live = false;
    };
  }, [accountId, online]);
  return { workspace, setWorkspace, loading };
}

function RenameEditor({ workspace, accountId, onDone }: { workspace: Workspace; accountId: string; onDone: (w: Workspace | null) => void }) {
  const [text, setText] = useState(workspace.name);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    const checked = checkWorkspaceName(text);
    if (!checked.ok) {
      setError(checked.message);
      return;
    }
    setSaving(true);
    try {
      const w = { ...workspace, name: await renameWorkspace(cloudClient, workspace.orgId, checked.name) };
      cache(accountId, w);
      onDone(w);
    } catch (err) {
      setError(renameErrorText(errorMessage(err)));
      setSaving(false);
    }
  };
  return (
    <Row title="Name" hint={error ?? undefined} tone="error">
      <span className="st-inline">
        <input
          type="text"
          aria-label="Workspace name"
          autoFocus
          maxLength={WORKSPACE_NAME_LIMIT}
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              void save();
            } else if (e.key === 'Escape') {
              e.preventDefault();
              e.stopPropagation();
              onDone(null);
            }
          }}
        />
        <button type="button" className="st-button" onClick={() => onDone(null)}>
          Cancel
        </button>
        <button type="button" className="st-button is-primary" disabled={saving} onClick={() => void save()}>
          {saving ? 'Saving…' : 'Save'}
        </button>
      </span>
    </Row>
  );
}

export function WorkspaceTab({ model }: TabProps) {
  const auth = useAuth();
  const accountId = auth.session?.user.id ?? null;
  const online = useOnline();
  const { workspace, setWorkspace, loading } = useWorkspace(accountId, online);
  const [editing, setEditing] = useState(false);
  const signedIn = !!accountId && isCloudConfigured;
  const role = roleOf(workspace?.role ?? 'owner');
  const canRename = signedIn && online && !!workspace && (role === 'owner' || role === 'admin');
  // While the window still learns who is signed in, it reads rather than says "signed out".
  const reading = loading || (auth.loading && !accountId);
  const renameHint = auth.loading && !accountId ? undefined : !signedIn || !online ? 'Sign in to rename' : workspace && role === 'member' ? 'Only an owner or admin can rename it' : !workspace && !loading ? 'Nothing to rename yet' : undefined;
  const status = reading ? 'Reading your workspace…' : !signedIn ? 'Sign in to see your workspace.' : !online ? 'Your workspace shows here when you are online.' : 'No workspace found for your account yet.';

  const profile = model.currentUser;
  const { value: currency, list } = currencyChoices(profile?.currency);
  const [rate, setRate] = useState(() => rateShown(profile?.default_hourly_rate));
  const [rateHint, setRateHint] = useState(false);
  const storedRate = profile?.default_hourly_rate;
  useEffect(() => setRate(rateShown(storedRate)), [storedRate]);
  const commitRate = () => {
    const v = parseRate(rate);
    if (v === null) {
      setRateHint(true);
      return;
    }
    setRateHint(false);
    const current = typeof storedRate === 'number' ? storedRate : 0;
    if (v !== current) void model.persistSettings({ default_hourly_rate: v });
  };
  const name = accountName(profile, auth.session?.user.email);
  const email = accountEmail(profile, auth.session?.user.email);

  return (
    <>
      <Section id="workspace" title="Workspace" caption="Every account is a workspace. Yours is just you for now.">
        {editing && workspace && accountId ? (
          <RenameEditor
            workspace={workspace}
            accountId={accountId}
            onDone={(w) => {
              if (w) setWorkspace(w);
              setEditing(false);
            }}
          />
        ) : (
          <Row title="Name" description={workspace ? workspace.name : status} hint={renameHint}>
            <button type="button" className="st-button" disabled={!canRename} onClick={() => setEditing(true)}>
              <Pencil size={14} aria-hidden /> Rename
            </button>
          </Row>
        )}
        <Row title="Type" description="Teams can invite people; that arrives later.">
          <span className="st-value">Just you</span>
        </Row>
        <Row title="Your role" description="The owner names the workspace and, with teams, invites people.">
          <span className="st-value">{roleLabel(role)}</span>
        </Row>
      </Section>
      <Section id="billing" title="Billing defaults" caption="For new projects and billable value. Every project can still set its own.">
        <Row title="Currency" description="Amounts show in this currency. Changing it relabels them; it never converts.">
          <PillSelect label="Currency" value={currency} choices={list.map((c) => ({ value: c, label: c }))} onChoose={(v) => void model.persistSettings({ currency: v })} />
        </Row>
        <Row title="Default hourly rate" description="New projects start at this rate, unless their client has its own." hint={rateHint ? 'Type an amount like 85 or 85.50.' : undefined} tone="error">
          <span className="st-inline">
            <input
              type="text"
              inputMode="decimal"
              placeholder="No default"
              aria-label={`Default hourly rate in ${currency}`}
              value={rate}
              onChange={(e) => setRate(rateFieldText(e.target.value))}
              onBlur={commitRate}
              onKeyDown={(e) => e.key === 'Enter' && commitRate()}
            />
            {currency} / hr
          </span>
        </Row>
        <Row title="Rounding" description="Saved for invoices, which arrive later. Billable value uses exact time.">
          <PillSelect label="Rounding" value={roundingShown(profile?.rounding_rule)} choices={ROUNDING_CHOICES} onChoose={(v) => void model.persistSettings({ rounding_rule: v })} />
        </Row>
      </Section>
      <Section id="members" title="Members" caption="Just you. Inviting people arrives with teams.">
        <div className="st-row">
          <span className="st-avatar" aria-hidden>
            {accountInitial(name)}
          </span>
          <div className="st-row-text">
            <div className="st-row-title">{name} · You</div>
            <div className="st-row-description">{email ?? 'Not signed in'}</div>
          </div>
          <Chip tone="on">{roleLabel(role)}</Chip>
        </div>
      </Section>
    </>
  );
}
