// "Autopilot Rules": the applications whose start begins tracking, each with
// its switch, project and removal.
import { useEffect, useState } from 'react';
import { localData } from '../../kit/data/localData';
import type { AppRule, Project } from '../../kit/data/records';
import { fileNameOf } from '../../settings/settingsModel';
import { invoke, isInsideShell } from '../../kit/shell';

export function AutopilotRules({ projects }: { projects: readonly Project[] }) {
  const [rules, setRules] = useState<AppRule[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [path, setPath] = useState('');
  const [name, setName] = useState('');
  const [onWhenAdded, setOnWhenAdded] = useState(true);

  useEffect(() => {
    let live = true;
    localData
      .getAppRules()
      .then((r) => live && setRules(r))
      .catch((err: unknown) => {
        console.error('[SETTINGS] rules load failed:', err);
        if (live) {
          setRules([]);
          setError('Unable to load rules.');
        }
      });
    return () => {
      live = false;
    };
  }, []);

  /** Runs one change; its failure shows `failure` and is logged. */
  const attempt = async (failure: string, change: () => Promise<void>) => {
    try {
      await change();
      setError(null);
    } catch (err) {
      console.error('[SETTINGS] rule change failed:', err);
      setError(failure);
    }
  };
  const browse = () => {
    if (!isInsideShell()) return setError('App picking is available only in the desktop app.');
    // Linux programs carry no extension: the chooser offers every file.
    void attempt('Unable to choose an app.', async () => {
      const chosen = await invoke<string | null>('plugin:dialog|open', { options: { multiple: false, directory: false, title: 'Applications' } });
      if (typeof chosen === 'string' && chosen) setPath(chosen);
    });
  };
  const add = () => {
    if (!path.trim()) return setError('Choose an app first.');
    const appName = name.trim() || fileNameOf(path.trim());
    if (!appName) return setError('App name is required.');
    void attempt('Unable to create rule.', async () => {
      const rule = await localData.upsertAppRule({ app_name: appName, exe_path: path.trim(), trigger_enabled: onWhenAdded });
      setRules((list) => [rule, ...(list ?? [])]);
      setPath('');
      setName('');
    });
  };
  const flip = (rule: AppRule) => {
    const appName = rule.app_name.trim();
    if (!appName) return setError('App name is required.');
    void attempt('Unable to save rule.', async () => {
      const next = await localData.upsertAppRule({ id: rule.id, app_name: appName, exe_path: rule.exe_path ?? null, trigger_enabled: !rule.trigger_enabled });
      setRules((list) => (list ?? []).map((r) => (r.id === rule.id ? { ...next, project_id: r.project_id } : r)));
    });
  };
  const assign = (rule: AppRule, projectId: string) =>
    void attempt('Unable to save rule.', async () => {
      await localData.setAppRuleProject(rule.id, projectId || null);
      setRules((list) => (list ?? []).map((r) => (r.id === rule.id ? { ...r, project_id: projectId || null } : r)));
    });
  const remove = (rule: AppRule) =>
    void attempt('Unable to delete rule.', async () => {
      await localData.deleteAppRule(rule.id);
      setRules((list) => (list ?? []).filter((r) => r.id !== rule.id));
    });

  const active = projects.filter((p) => p.status === 'active');
  return (
    <div className="legacy-card" role="group" aria-label="Autopilot Rules">
      <h3>Autopilot Rules</h3>
      <p>Apps that start tracking</p>
      <div className="legacy-header">
        <input aria-label="App path" placeholder="Path to the app" value={path} onChange={(e) => setPath(e.target.value)} />
        <button type="button" onClick={browse}>
          Browse
        </button>
        <input aria-label="App name" placeholder={path ? fileNameOf(path) : 'App name'} value={name} onChange={(e) => setName(e.target.value)} />
        <label className="legacy-switch">
          <input type="checkbox" role="switch" checked={onWhenAdded} onChange={(e) => setOnWhenAdded(e.target.checked)} /> On when added
        </label>
        <button type="button" onClick={add}>
          Add app
        </button>
      </div>
      {error && <p role="alert">{error}</p>}
      {rules === null ? (
        <p>Loading rules...</p>
      ) : rules.length === 0 ? (
        <p>No autopilot rules yet.</p>
      ) : (
        <ul className="legacy-rules">
          {rules.map((r) => (
            <li key={r.id} aria-label={r.app_name}>
              <label className="legacy-switch">
                <input type="checkbox" role="switch" aria-label={`${r.app_name} starts tracking`} checked={r.trigger_enabled} onChange={() => flip(r)} /> {r.app_name}
              </label>
              <select aria-label={`${r.app_name} project`} value={r.project_id ?? ''} onChange={(e) => assign(r, e.target.value)}>
                <option value="">Current project</option>
                {active.map((p) => (
                  <option key={p.id} value={p.id}>
                    {p.name}
                  </option>
                ))}
              </select>
              <button type="button" aria-label={`Remove ${r.app_name}`} onClick={() => remove(r)}>
                Remove
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
