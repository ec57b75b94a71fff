// The dashboard window, loaded lazily by the app root for the "dashboard" view.
import './dashboard.css';
import { DashboardApp } from './DashboardApp';
import { markStart } from './marks';

markStart('dashboard:code');

export default function DashboardRoot({ page }: { page?: string }) {
  return <DashboardApp initialPage={page} />;
}
