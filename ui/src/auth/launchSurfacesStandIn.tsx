// Stand-ins for the launch gates' start-up surfaces: the empty start-up canvas
// and the start-up card. The cloud account issue replaces this file.
export function StartupCanvas() {
  return <div className="launch-canvas" />;
}

export interface LaunchShellProps {
  title: string;
  detail?: string;
  surface: 'canvas' | 'float';
}

export function LaunchShell({ title, detail, surface }: LaunchShellProps) {
  return (
    <div className={`launch-shell launch-shell--${surface}`}>
      <div className="launch-card" role="status">
        <h1 className="launch-card__title">{title}</h1>
        {detail && <p className="launch-card__detail">{detail}</p>}
      </div>
    </div>
  );
}
